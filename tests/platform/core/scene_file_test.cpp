/*
 * Loads scenes and checks the objects they build or the errors they give. Good scenes come from
 * the fixture assets and are checked by finding objects by name and following the references
 * between them. One table of broken scenes feeds two tests, which load each text from a file and
 * as parsed JSON, expecting a SceneError and no objects left over. The last tests check that a
 * failed load keeps the current scene and that resource names stay inside their folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kit/scene_folder.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_reader.h"
#include "probe.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

using testing::Keeper;
using testing::Probe;

using SceneFileTest = testing::FixtureAssetsTest;

TEST_F(SceneFileTest, ReadsObjectsFieldsAndReferences) {
  // The scene is in place when this returns, so no frame has to run before the lookups.
  engine().LoadSceneNow("Level");
  GameObject* root = GameObject::Find("Root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->tag(), "Thing");
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(root->transform().localPosition(), (Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(root->transform().localEulerAngles().z, 90);
  EXPECT_EQ(root->transform().localScale(), (Vec3{2, 2, 2}));

  auto* p = root->GetComponent<Probe>();
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(p->number, 2.5f);
  EXPECT_EQ(p->count, 3);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "root");
  EXPECT_EQ(p->point, (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(p->tint.r, 1);
  // The expected alpha is 128 / 255, about 0.502, so a plain 0.5 would fail this tolerance.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);

  Transform* child = root->transform().Find("Child");
  ASSERT_TRUE(child);
  EXPECT_FALSE(child->gameObject().activeSelf());
  EXPECT_EQ(p->other.get(), &child->gameObject());  // inactive objects are still referenced
  EXPECT_EQ(p->parentTransform.get(), &root->transform());
  GameObject* spare = GameObject::Find("Spare");
  ASSERT_TRUE(spare);
  // A field typed as a component refers to that component on the named object, here even a
  // disabled one.
  EXPECT_EQ(p->otherProbe.get(), spare->GetComponent<Probe>());
  EXPECT_FALSE(spare->GetComponent<Probe>()->enabled());
  ASSERT_EQ(p->list.size(), 2u);
  EXPECT_EQ(p->list[1].get(), spare);

  // The template stays out of the scene; the copy is in it, with its own inner reference.
  ASSERT_TRUE(p->prefab);
  EXPECT_TRUE(p->prefab->isTemplate());
  GameObject* copy = GameObject::Find("Copy");
  ASSERT_TRUE(copy);
  auto* cp = copy->GetComponent<Probe>();
  EXPECT_EQ(cp->label, "copied");
  EXPECT_EQ(cp->other.get(), &copy->transform().Find("Inner")->gameObject());
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Thing").size(), 2u);
}

struct BadCase {
  // Serves as both the scene's file name and the test's name, so it must be unique and hold only
  // letters, digits or underscores.
  const char* name;
  const char* text;
  // Searched for inside the error text, so it may be just the start of the reason, as "/A: layer:"
  // is.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

// SceneFileTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneFileErrors, NameFileObjectAndField) {
  kit::SceneFolder folder;
  auto file = folder.root() / "scenes" / (std::string(GetParam().name) + ".json");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(file) << GetParam().text;
  try {
    engine().LoadObjects(file);
    FAIL() << "no error";
  } catch (const SceneError& e) {
    std::string msg = e.what();
    EXPECT_NE(msg.find(file.filename().string()), std::string::npos) << msg;
    EXPECT_NE(msg.find(GetParam().message), std::string::npos) << msg;
  }
  EXPECT_EQ(engine().objectCount(), 0u);  // nothing half-built stays behind
}

// A scene built in memory reports its errors under the name it was given, and leaves nothing.
TEST_P(SceneFileErrors, NameTheDocumentOfAnInMemoryScene) {
  // The last argument turns parse exceptions off, so bad text gives a discarded value instead; in
  // the table that is the "json" case alone.
  const auto document = nlohmann::json::parse(GetParam().text, nullptr, false);
  if (document.is_discarded()) GTEST_SKIP() << "only a file can hold text that is not JSON";
  try {
    engine().LoadObjects(document, "built scene");
    FAIL() << "no error";
  } catch (const SceneError& e) {
    std::string msg = e.what();
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(msg.rfind("built scene: ", 0), 0u) << msg;
    EXPECT_NE(msg.find(GetParam().message), std::string::npos) << msg;
  }
  EXPECT_EQ(engine().objectCount(), 0u);
  GameObject::Create("After");  // the engine still builds objects into the world
  EXPECT_TRUE(GameObject::Find("After"));
}

// Most messages give the object's path from the root, then the component and field, then the
// reason. A bad list entry adds its index: in ["/A", 3] the 3 is reported as [1]. An object
// without a name has no path to give, so that case expects the reason alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadCase{
            "number",
            R"({"objects":[{"name":"Canvas","children":[{"name":"PenCapacity","components":[{"type":"Probe","number":"x"}]}]}]})",
            "/Canvas/PenCapacity: Probe.number: expected a number"},
        BadCase{"json", R"({"objects":[)", "not valid JSON"},
        BadCase{"type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                "/A: unknown component type \"Nope\""},
        BadCase{"field", R"({"objects":[{"name":"A","components":[{"type":"Probe","nmber":1}]}]})",
                "/A: Probe.nmber: unknown field"},
        BadCase{"ref", R"({"objects":[{"name":"A","components":[{"type":"Probe","other":"/B"}]}]})",
                "/A: Probe.other: no object at /B"},
        BadCase{"tag", R"({"objects":[{"name":"A","tag":"Nope"}]})",
                "/A: tag: \"Nope\" is not a tag"},
        BadCase{"layer", R"({"objects":[{"name":"A","layer":"Nope"}]})", "/A: layer:"},
        BadCase{"name", R"({"objects":[{"tag":"Hint"}]})", "every object needs a \"name\""},
        BadCase{"list",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","list":["/A", 3]}]}]})",
                "/A: Probe.list: [1]: expected an object path"},
        BadCase{"resource", R"({"objects":[{"name":"A","template":"Missing"}]})", "/A: template:"},
        BadCase{"member", R"({"objects":[{"name":"A","colour":1}]})",
                "/A: unknown member \"colour\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, ABrokenSceneLeavesTheCurrentOneRunning) {
  engine().LoadSceneNow("Menu");
  LogCapture log;
  // A bad scene does not throw here: after the next frame the error is in the log and Menu is
  // still active.
  engine().LoadScene("Broken");
  Frame();
  EXPECT_EQ(engine().activeSceneName(), "Menu");
  EXPECT_TRUE(GameObject::Find("Title"));
  EXPECT_TRUE(
      log.containsPart("Broken.json: /Canvas/PenCapacity: Probe.number: expected a number"));

  // Loading at once (hosts, tests) throws instead, and also leaves the scene as it was.
  EXPECT_THROW(engine().LoadSceneNow("Broken"), std::runtime_error);
  EXPECT_THROW(engine().LoadSceneNow("Nowhere"), std::runtime_error);
  EXPECT_EQ(engine().activeSceneName(), "Menu");
  EXPECT_TRUE(GameObject::Find("Title"));
}

TEST_F(SceneFileTest, ResourceNamesCannotLeaveTheResourceFolder) {
  EXPECT_EQ(Resources::Load("../scenes/Menu"), nullptr);
  // A plain name still loads, which shows that null is not the answer to every name.
  EXPECT_NE(Resources::Load("Blob"), nullptr);
}

}  // namespace
}  // namespace pourly
