/*
 * Covers scene changes and object copying on the fixture assets. SceneManager::LoadScene only
 * records a request that the end of the next frame carries out, whereas LoadSceneNow and
 * Instantiate act at once, so the tests place Frame() calls accordingly. The later tests check
 * that a copied tree points to its own parts and that templates stay asleep while their copies
 * wake.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "probe.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

using testing::Keeper;
using testing::Probe;

using SceneLoadTest = testing::FixtureAssetsTest;

TEST_F(SceneLoadTest, LoadsAtTheEndOfTheFrameByNameOrIndex) {
  engine().LoadSceneNow("Menu");
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");  // not yet
  Frame();
  EXPECT_EQ(SceneManager::activeSceneName(), "Level");
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
  EXPECT_FALSE(GameObject::Find("Title"));
  SceneManager::LoadScene("Menu");
  Frame();
  EXPECT_TRUE(GameObject::Find("Title"));
}

TEST_F(SceneLoadTest, KeptObjectSurvivesAndLaterCopiesRemoveThemselves) {
  engine().LoadSceneNow("Menu");
  Ref<Keeper> kept = Keeper::instance;
  ASSERT_TRUE(kept);
  // Each load of Menu brings another Keeper, whose Awake finds the instance set and destroys its
  // own object. Loading Menu twice in a row also covers reloading the active scene.
  for (const char* scene : {"Level", "Menu", "Menu"}) {
    SceneManager::LoadScene(scene);
    Frame();
    EXPECT_EQ(Keeper::instance, kept);
    EXPECT_EQ(kept->label, "menu");
    EXPECT_EQ(engine().FindObjectsOfType<Keeper>().size(), 1u) << scene;
  }
}

TEST_F(SceneLoadTest, TimeSinceLevelLoadRestarts) {
  engine().LoadSceneNow("Menu");
  Frames(60);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0, 1e-4);
  SceneManager::LoadScene("Menu");
  Frame();
  // The load comes at the end of frame 61, after that frame's time was added. The level clock
  // therefore reads 0, while the total time keeps running and stands at 61/60.
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0, 1e-6);
  EXPECT_NEAR(Time::time(), 61 / 60.0, 1e-4);
}

TEST_F(SceneLoadTest, UnknownSceneIsLoggedAndIgnored) {
  engine().LoadSceneNow("Menu");
  LogCapture log;
  SceneManager::LoadScene("Nowhere");
  // Both bad requests are made before the frame, and each must leave its own log line.
  SceneManager::LoadScene(99);
  Frame();
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  EXPECT_TRUE(log.containsPart("\"Nowhere\" is not in the build list"));
  EXPECT_TRUE(log.containsPart("no scene at build index 99"));
}

TEST_F(SceneLoadTest, InstantiateRemapsReferencesInsideTheTree) {
  engine().LoadSceneNow("Level");
  GameObject* root = GameObject::Find("Root");
  auto* original = root->GetComponent<Probe>();
  GameObject* copy = Instantiate(*root);
  auto* p = copy->GetComponent<Probe>();
  ASSERT_NE(p, original);
  // Inside the tree: the copy's own child. Outside: the same object as before.
  EXPECT_EQ(p->other.get(), &copy->transform().Find("Child")->gameObject());
  EXPECT_EQ(p->parentTransform.get(), &copy->transform());
  // The probe it refers to lies outside the copied tree, so original and copy share it.
  EXPECT_EQ(p->otherProbe, original->otherProbe);
  EXPECT_EQ(p->label, "root");
  EXPECT_FALSE(copy->transform().Find("Child")->gameObject().activeSelf());
}

struct Counter : Behaviour {
  // Static, so the count outlives a test and has to be reset before use.
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

TEST_F(SceneLoadTest, InstantiatedTemplateRunsItsCreationAtOnce) {
  Counter::awakes = 0;
  GameObject* tmpl = Resources::Load("Blob");
  ASSERT_TRUE(tmpl);
  // This changes the loaded template itself, so the copy made below carries a Counter too.
  tmpl->AddComponent<Counter>();  // templates are never woken themselves
  EXPECT_EQ(Counter::awakes, 0);
  GameObject* a = Instantiate(*tmpl);
  // No frame has run since Instantiate, so the copy's Awake was called before it returned.
  EXPECT_EQ(Counter::awakes, 1);
  EXPECT_FALSE(a->isTemplate());
  // The tag search must return the copy, although the template it came from still exists.
  EXPECT_EQ(GameObject::FindWithTag("Thing"), a);
}

}  // namespace
}  // namespace pourly
