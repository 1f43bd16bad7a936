// The developer log overlay: writing to it, its toggle and its one kept instance.
#include "services/devlogger.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "services_scene.h"
#include "settings/settings.h"

namespace pourly::testing {
namespace {

class DevloggerTest : public ServicesTest {
 protected:
  // Set before any scene loads, so the overlay comes up with its button at "Close Log" and a
  // test's first Toggle() closes the log.
  DevloggerTest() { engine().data<Settings>().DEVELOPER_MODE = true; }

  Devlogger& Load() {
    engine().LoadSceneNow("DevLog");
    return *Devlogger::kept();
  }
  static GameObject& LabelObject(Devlogger& d) { return d.msg->gameObject(); }
  void Toggle(Devlogger& d) {
    // Clicks the scene's own button, so the fixture's wiring is tested too. The overlay object
    // needs a child named "Toggle".
    d.gameObject().transform().Find("Toggle")->gameObject().GetComponent<Button>()->Click();
  }
};

TEST_F(DevloggerTest, AppendAddsWithoutASeparatorAndOtherwiseReplaces) {
  Devlogger& d = Load();
  struct Step {
    const char* text;
    bool append;
    const char* shown;
  };
  // The steps build on one another: "b" appended to "a" gives "ab", then "c" replaces both. Empty
  // text leaves the label alone when appended and clears it when replacing.
  for (const Step& s : {Step{"a", false, "a"}, Step{"b", true, "ab"}, Step{"c", false, "c"},
                        Step{"", true, "c"}, Step{"", false, ""}}) {
    Devlogger::Log(s.text, s.append);
    EXPECT_EQ(d.msg->text, s.shown) << s.text << (s.append ? " appended" : " replacing");
  }
}

TEST_F(DevloggerTest, TheToggleFlipsTheLabelAndTheButtonNamesWhatItDoesNext) {
  Devlogger& d = Load();
  Toggle(d);
  EXPECT_FALSE(LabelObject(d).activeSelf());
  EXPECT_EQ(d.buttonText->text, "Open Log");
  Toggle(d);
  EXPECT_TRUE(LabelObject(d).activeInHierarchy());
  EXPECT_EQ(d.buttonText->text, "Close Log");
}

TEST_F(DevloggerTest, UnderAnInactiveParentTheLabelIsSwitchedOnButStaysUnseen) {
  Devlogger& d = Load();
  LabelObject(d).transform().parent()->gameObject().SetActive(false);
  // Both clicks must end alike. A toggle that merely flipped the label's own flag would fail in
  // one of the two rounds.
  for (int i = 0; i < 2; ++i) {
    Toggle(d);
    EXPECT_TRUE(LabelObject(d).activeSelf());
    EXPECT_FALSE(LabelObject(d).activeInHierarchy());
    EXPECT_EQ(d.buttonText->text, "Open Log");
  }
}

TEST_F(DevloggerTest, ALaterCopyGoesAndMessagesKeepGoingToTheFirst) {
  Devlogger& d = Load();
  engine().LoadSceneNow("DevLog");
  EXPECT_EQ(engine().FindObjectsOfType<Devlogger>().size(), 1u);
  EXPECT_EQ(Devlogger::kept(), &d);
  Devlogger::Log("still here", false);
  EXPECT_EQ(d.msg->text, "still here");
  // One click leads to "Open Log", so the kept overlay was still open and its button still works
  // after the copy has gone.
  Toggle(d);
  EXPECT_EQ(d.buttonText->text, "Open Log");
}

// The log and its button stay in every run; developer mode only starts with the log shown.
TEST_F(DevloggerTest, EveryRunKeepsTheButtonAndDeveloperModeOpensTheLog) {
  for (bool dev : {true, false}) {
    SCOPED_TRACE(dev ? "developer mode" : "a player's run");
    // The second round needs a new engine: the overlay kept from the first would survive the load
    // and the new copy would go, so the old one would be tested again.
    if (!dev) {
      EngineOptions options;
      options.assets = std::filesystem::path(__FILE__).parent_path() / "fixtures";
      options.build = TestBuild({"DevLog"});
      engine(options);
    }
    // Set after the engine is replaced, since the settings are reached through the current engine.
    engine().data<Settings>().DEVELOPER_MODE = dev;
    Devlogger& d = Load();
    Frame();
    EXPECT_TRUE(d.gameObject().activeInHierarchy()) << "log and button in the scene";
    EXPECT_TRUE(LabelObject(d).activeInHierarchy());
    // The label is active in both runs; the mode shows in the button's text.
    EXPECT_EQ(d.buttonText->text, dev ? "Close Log" : "Open Log") << "as the scene left it";
    Devlogger::Log("written anyway", false);
    EXPECT_EQ(d.msg->text, "written anyway");
  }
}

TEST_F(DevloggerTest, WithoutAnOverlayTheTextGoesToThePlatformLog) {
  // No scene is loaded yet, so there is no overlay to write to. The text is not held back for a
  // later one either: the label reads just "ready" after the load.
  Devlogger::Log("too early", true);
  EXPECT_TRUE(log_.contains("dev log: too early"));
  Devlogger& d = Load();
  EXPECT_EQ(d.msg->text, "ready") << "the scene's starting text is left alone";
}

}  // namespace
}  // namespace pourly::testing
