// The ad flow end to end on a loopback server: the controller asks the backend client for the
// tag lists, fills the tag, fetches the VAST document and the real player plays the MP3 while
// the game stands still.
#include <gtest/gtest.h>

#include <regex>

#include "ad_fixture.h"
#include "ads/ads_registration.h"
#include "leaderboard/check_score_eligibility.h"
#include "level/particle_generator.h"
#include "menus/button_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "progress/level_outcome.h"

namespace pourly::testing {
namespace {

// Adds the level's side to AdTest: how much the taps have poured, how a player starts the level
// and whether the retry panel is up.
class AdFlowTest : public AdTest {
 protected:
  int Created() {
    int n = 0;
    for (auto* tap : engine().FindObjectsOfType<ParticleGenerator>()) n += tap->created();
    return n;
  }
  // Starts the level with a tap, as the player does: the taps pour, the countdown runs.
  void StartLevel() {
    // Press and release get a frame each, so the game sees the tap go down before it comes up.
    Press({540, 960 - 192 * 2});
    Frame();
    Release({540, 960 - 192 * 2});
    Frame();
    ASSERT_TRUE(FindObjectOfType<GameManager>()->physicsStarted());
  }
  bool RetryShown() { return CHeckScoreEligibility::instance->GOPanel->activeSelf(); }
};

TEST_F(AdFlowTest, ARegularAdFreezesTheGameUntilItHasPlayed) {
  const std::string vast = ServeAd("regular", "two_and_a_half_seconds.mp3");
  server_.Tags({vast + "?ua={UA}&ip={IP}&cb={CB}&device_id={ADVERTISERID}"}, {});
  Load();
  StartLevel();
  // Taken right after the tap that starts the countdown; the end of the test measures the 10
  // seconds from here.
  const double countdownFrom = engine().clock().time;
  Frames(30);
  flow().LoadSendTags();
  // Short frames while the server answers, so that a slow answer cannot use up the countdown.
  ASSERT_TRUE(FramesUntil([&] { return Time::timeScale() == 0; }, 20000, 1e-4));
  // Those short frames add at most 20000 * 0.0001 = 2 seconds to the half second above, so more
  // than 7 of the countdown's 10 seconds are left.
  ASSERT_FALSE(RetryShown());

  // While the ad plays the level stands still and the panel shows what is left of the ad.
  const double gameTime = engine().clock().time;
  // The ad's length is measured in real time, since game time stands still at time scale 0.
  const double adFrom = engine().clock().realTime;
  const int poured = Created();
  EXPECT_TRUE(Shown("/AudioAd/AdPanel"));
  EXPECT_TRUE(player().adPlaying());
  // 90 frames of 1/60 second are 1.5 real seconds. Of the 2.508-second ad 1.008 seconds are left,
  // which the panel shows as "2", and the bar is filled to 1.5 / 2.508, about 0.6.
  Frames(90);
  EXPECT_EQ(engine().clock().time, gameTime);
  EXPECT_EQ(Created(), poured);
  EXPECT_EQ(Object("/AudioAd/AdPanel/Seconds").GetComponent<Text>()->text, "2");
  EXPECT_NEAR(Object("/AudioAd/AdPanel/ProgressBar/Progress").GetComponent<Image>()->fillAmount,
              1.5 / 2.508, 0.02);

  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  // It ends one real second after its last second began, with the game running again.
  EXPECT_NEAR(engine().clock().realTime - adFrom, 2.508, 0.05);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Shown("/AudioAd/AdPanel"));
  EXPECT_FALSE(Shown("/AudioAd/AdSound"));
  EXPECT_FALSE(HintsShown()) << "a regular ad gives nothing";
  EXPECT_FALSE(Shown("/AdFlow/NoAdMessage"));
  EXPECT_EQ(AdActivity::Current().started(), 1);
  EXPECT_EQ(AdActivity::Current().completed(), 1);
  EXPECT_EQ(AdActivity::Current().failed(), 0);
  for (const char* line : {"zu: normal ad requested", "zint message: loading ad activity",
                           "zu: on ad loaded", "zu: on ad start: 2.5077", "adplay: 1 more seconds",
                           "adplay: closing now", "zu: on ad complete"})
    EXPECT_TRUE(log_.containsPart(line)) << line;

  // The countdown lost no game time to the ad.
  EXPECT_FALSE(RetryShown());
  // The limit of 800 frames allows about 13.3 game seconds, enough for what is left of the 10. The
  // ad's 2.5 real seconds do not count towards them.
  ASSERT_TRUE(FramesUntil([&] { return RetryShown(); }, 800));
  EXPECT_NEAR(engine().clock().time - countdownFrom, 10, 0.05);
}

TEST_F(AdFlowTest, AHeadlessRunWaitsForTheAdAndCountsIt) {
  const std::string vast = ServeAd("regular", "half_second.mp3");
  server_.Tags({vast}, {});
  Load();
  // With the level won, the hook gives a stop after 180 frames. From the ad's request until its
  // end it must give none, or a headless run would stop in the middle of the ad.
  LevelOutcome::Current().Won(3);
  ASSERT_EQ(GameStopAfterFrames(), 180);
  flow().LoadSendTags();
  EXPECT_EQ(GameStopAfterFrames(), std::nullopt) << "the request is out";
  ASSERT_TRUE(FramesUntil([&] { return Time::timeScale() == 0; }));
  EXPECT_EQ(GameStopAfterFrames(), std::nullopt) << "the ad plays";
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  EXPECT_TRUE(GameStopAfterFrames().has_value());
  flow().LoadSendTagsReward();  // no reward list: a failed request
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));

  SummaryLine line;
  AddAdsSummary(line);
  // Two requests were made but one ad began: the failed reward request adds to ads_failed and not
  // to ads_started.
  EXPECT_EQ(line.Dump(), R"({"ads_started":1,"ads_completed":1,"ads_failed":1,"hints_shown":0})");
}

TEST_F(AdFlowTest, TheTagIsFilledWithTheDevicesValues) {
  const std::string vast = ServeAd("regular", "half_second.mp3");
  // {IP} stands in the tag twice, to show that a placeholder is filled at each place and not just
  // at the first.
  server_.Tags({vast + "?ua={UA}&ip={IP}&cb={CB}&id={ADVERTISERID}&again={IP}"}, {});
  Load();
  // Set after Load, which returns once the start-up requests are answered, so that no late answer
  // replaces it. The quote must arrive escaped, as %22.
  API_Manager::USER_IP = "203.0.113.7\"";  // an IP-lookup answer that kept its closing quote
  flow().LoadSendTags();
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  auto sent = server_.targets("/vast/regular");
  ASSERT_EQ(sent.size(), 1u);
  const std::string ua = API_Manager::USER_AGENT.value();
  const std::string head = "/vast/regular?ua=" + ua + "&ip=203.0.113.7%22&cb=";
  const std::string tail = "&id=3f2b8c1e-0000-4000-8000-00000000abcd&again=203.0.113.7%22";
  // Guards the subtraction below: the sizes are unsigned, so a target shorter than head and tail
  // together would make the length of cb wrap around.
  ASSERT_GT(sent[0].size(), head.size() + tail.size()) << sent[0];
  EXPECT_EQ(sent[0].substr(0, head.size()), head);
  EXPECT_EQ(sent[0].substr(sent[0].size() - tail.size()), tail);
  const std::string cb = sent[0].substr(head.size(), sent[0].size() - head.size() - tail.size());
  // The test does not know the value of cb, so it cuts it out between head and tail and checks its
  // form: digits with an optional minus sign.
  EXPECT_TRUE(std::regex_match(cb, std::regex("-?[0-9]+"))) << cb;
  EXPECT_EQ(Lines("ad tag: "), 2) << "the tag as listed, then as filled";
}

TEST_F(AdFlowTest, ARewardAdRevealsTheHint) {
  const std::string vast = ServeAd("reward", "half_second.mp3");
  server_.Tags({}, {vast});
  Load();
  EXPECT_FALSE(HintsShown());
  // The hint button opens the confirm panel; the ad itself is asked for by the LoadSendTagsReward
  // call below.
  engine().CreateObject("HintButton")->AddComponent<ButtonManager>()->Hint();
  EXPECT_TRUE(Shown("/AdFlow/ConfirmPanel"));

  flow().LoadSendTagsReward();
  EXPECT_FALSE(Shown("/AdFlow/ConfirmPanel"));
  EXPECT_TRUE(flow().rewardUnderWay());
  // A second request while the first is under way only hides the panel again.
  flow().ConfirmShowAd();
  // The panel was opened again just before, so finding it hidden afterwards is the work of this
  // call and not of the first request.
  flow().LoadSendTagsReward();
  EXPECT_FALSE(Shown("/AdFlow/ConfirmPanel"));
  ASSERT_TRUE(FramesUntil([&] { return Time::timeScale() == 0; }));
  EXPECT_FALSE(HintsShown()) << "not before the ad has played";
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));

  EXPECT_TRUE(HintsShown());
  EXPECT_FALSE(flow().rewardUnderWay());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Shown("/AdFlow/NoAdMessage"));
  // Had the repeated request gone out as well, this count would be 3.
  EXPECT_EQ(server_.targets("/video_games/production/29").size(), 2u) << "start-up and one ad";
  EXPECT_EQ(AdActivity::Current().hintsShown(), 1);
  // The expected position is computed from the same document the server sends, as it depends on
  // the length of the media URL. The 37 is fixed: the XML declaration is 38 characters long and
  // ends in its ">".
  const size_t closing = VastWith(server_.url("/media/half_second.mp3")).find("</VAST>");
  EXPECT_TRUE(
      log_.contains("index of first >: 37; index of vast closing tag: " + std::to_string(closing)))
      << "the reward reply's positions are logged, the declaration's \">\" first";
}

TEST_F(AdFlowTest, ThePanelsCloseWithoutTouchingTheLevel) {
  server_.Tags({}, {});
  Load();
  // Started by hand, as no tap starts the level here, so that a panel which stopped the countdown
  // would be noticed.
  CHeckScoreEligibility::instance->Countdown();
  flow().ConfirmShowAd();
  Frame();
  Object("/AdFlow/ConfirmPanel/Decline").GetComponent<Button>()->Click();
  EXPECT_FALSE(Shown("/AdFlow/ConfirmPanel"));
  EXPECT_FALSE(flow().rewardUnderWay()) << "declining asks for no ad";
  // Shown by hand, because no request has failed in this test that would bring the message up.
  Object("/AdFlow/NoAdMessage").SetActive(true);
  Frame();
  Object("/AdFlow/NoAdMessage/Close").GetComponent<Button>()->Click();
  EXPECT_FALSE(Shown("/AdFlow/NoAdMessage"));
  EXPECT_TRUE(CHeckScoreEligibility::instance->countdownStarted())
      << "the level's restart countdown runs on";

  flow().ConfirmShowAd();
  Object("/AdFlow/ConfirmPanel/Accept").GetComponent<Button>()->Click();
  EXPECT_FALSE(Shown("/AdFlow/ConfirmPanel"));
  // Checked before another frame runs: no reward tag is listed, so the request will fail once its
  // answer is handled, and that clears the flag.
  EXPECT_TRUE(flow().rewardUnderWay());
}

// Every way a request can end without an ad, for both kinds: a reward request tells the
// player; a regular one leaves the game running and shows nothing.
TEST_F(AdFlowTest, ARequestWithoutAnAdLeavesTheGameRunning) {
  struct Case {
    const char* name;
    std::function<void(AdServer&, const std::string&)> serve;  // given the tag's URL
    // Part of a line that must appear in the log, which tells at what step the request ended. The
    // flag after it says whether an "zu: audio url: " line is expected too.
    const char* logged;
    bool playerAsked;
  };
  // Ordered along the flow: the backend's game data, then the VAST request and its reply, then the
  // MP3.
  const std::vector<Case> cases = {
      {"no game data", [](AdServer& s, const std::string&) { s.GameData(404, ""); }, "arg is null",
       false},
      {"an empty tag list",
       [](AdServer& s, const std::string&) {
         s.GameData(200, R"({"game":[{"id":29}],"tags_regular":[{"tag":""}],)"
                         R"("tags_reward":[{"tag":""}]})");
       },
       "trial error: ", false},
      {"the VAST request fails",
       [](AdServer& s, const std::string& tag) {
         // The tag goes into both lists, because each case runs once as a regular and once as a
         // reward request.
         s.Tags({tag}, {tag});
         s.Vast("ad", 500, "");
       },
       "Error: ", false},
      {"a reply without </VAST>",
       [](AdServer& s, const std::string& tag) {
         s.Tags({tag}, {tag});
         s.Vast("ad", 200, "<VAST version=\"3.0\">");
       },
       "tag response: ", false},
      {"an empty VAST reply",
       [](AdServer& s, const std::string& tag) {
         s.Tags({tag}, {tag});
         // Both tags are present here, so it is the blank content that ends the request and not a
         // missing closing tag, as in the case before.
         s.Vast("ad", 200, "<VAST>   </VAST>");
       },
       "tag response: ", false},
      {"a VAST reply with no media file",
       [](AdServer& s, const std::string& tag) {
         s.Tags({tag}, {tag});
         // This one is empty between its tags too, yet unlike the blank reply above it is expected
         // to get as far as the audio URL line.
         s.Vast("ad", 200, "<VAST version=\"3.0\"></VAST>");
       },
       "zu: invalid _xml: ", true},
      {"the MP3 download answers 404",
       [](AdServer& s, const std::string& tag) {
         s.Tags({tag}, {tag});
         // No case sets missing.mp3 on the server, so the download gets its 404 for unknown names.
         s.Vast("ad", 200, VastWith(s.url("/media/missing.mp3")));
       },
       "Error: HTTP/1.1 404 Not Found", true},
      {"the download is no MP3",
       [](AdServer& s, const std::string& tag) {
         s.Tags({tag}, {tag});
         // The status is 200, so the download itself succeeds and the failure has to come from
         // reading the bytes as MP3.
         s.Media("page.mp3", 200, "<html>moved</html>");
         s.Vast("ad", 200, VastWith(s.url("/media/page.mp3")));
       },
       "is not a playable MP3", true},
  };
  for (const Case& c : cases) {
    for (bool reward : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reward ? ", reward" : ", regular"));
      // Eight cases in two kinds make 16 loads in one test; without the reset, class-wide state
      // from one pass would reach the next.
      ResetClassWide();
      // The server outlives the passes, so a case sets the answers it depends on. This comes
      // before Load, because the start-up requests already fetch the game data.
      c.serve(server_, server_.url("/vast/ad"));
      Load();
      // The line counts below are for this request alone, so lines from start-up and earlier
      // passes must go first.
      log_.clear();
      reward ? flow().LoadSendTagsReward() : flow().LoadSendTags();
      ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
      EXPECT_EQ(Time::timeScale(), 1);
      EXPECT_EQ(Shown("/AdFlow/NoAdMessage"), reward);
      EXPECT_FALSE(flow().rewardUnderWay());
      EXPECT_FALSE(HintsShown());
      EXPECT_EQ(Lines("zu: audio url: "), c.playerAsked ? 1 : 0);
      EXPECT_EQ(Lines("zu: on ad start"), 0);
      EXPECT_EQ(AdActivity::Current().failed(), 1);
      EXPECT_TRUE(log_.containsPart(c.logged)) << c.logged;
    }
  }
}

TEST_F(AdFlowTest, ADownloadErrorResumesAFrozenGame) {
  // A download error resumes the game even when something else had frozen it.
  const std::string vast = ServeAd("regular", "half_second.mp3");
  server_.Tags({vast}, {});
  Load();
  // Replaces the good document under the same name: the tag still works, but the media file it now
  // names is not served and answers 404.
  server_.Vast("regular", 200, VastWith(server_.url("/media/gone.mp3")));
  // The freeze comes from the test and not from an ad, so the scale of 1 expected at the end shows
  // that the error handling set it.
  Time::SetTimeScale(0);
  flow().LoadSendTags();
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(AdFlowTest, ATagIsDrawnFromTheListWithTheEnginesRandomRange) {
  const std::string a = ServeAd("a", "half_second.mp3");
  const std::string b = ServeAd("b", "half_second.mp3");
  server_.Tags({a, b}, {});
  Load();
  // If both tags are equally likely, twelve draws all give the same one with a chance of 2 / 4096,
  // about 0.05 %, so both counts should be above 0.
  for (int i = 0; i < 12; ++i) {
    flow().LoadSendTags();
    ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  }
  const size_t fromA = server_.targets("/vast/a").size();
  const size_t fromB = server_.targets("/vast/b").size();
  // One document is fetched per ad, so the two counts together must give the 12 requests.
  EXPECT_EQ(fromA + fromB, 12u);
  EXPECT_GT(fromA, 0u);
  EXPECT_GT(fromB, 0u);
  EXPECT_EQ(AdActivity::Current().completed(), 12);
  EXPECT_EQ(Lines("random tag: "), 0) << "this controller does not log its draw";
}

// The second controller reacts to every ad like the first but hands out no hint, logs less and
// keeps a reward request open when no reward list comes.
TEST_F(AdFlowTest, TheSecondControllerDiffersWhereItShould) {
  const std::string vast = ServeAd("ad", "half_second.mp3");
  // The regular list holds the same tag twice, so whichever entry is drawn, the logged tag and URL
  // are known.
  server_.Tags({vast, vast}, {vast});
  Load("ads_ref.json");
  SFMAP_REF& ref = *SFMAP_REF::instance;

  ref.LoadSendTags();
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  EXPECT_EQ(Lines("zu: normal ad requested"), 0);
  EXPECT_EQ(Lines("random tag: tag: " + vast), 1);
  EXPECT_EQ(Lines("random tagurl = " + vast), 1);
  EXPECT_EQ(Lines("ad tag: "), 1) << "the filled URL of a regular ad is not logged";
  EXPECT_EQ(AdActivity::Current().completed(), 1);
  EXPECT_EQ(Time::timeScale(), 1);

  ref.LoadSendTagsReward();
  EXPECT_TRUE(Shown("/Ref/Confirm")) << "its reward request hides no panel";
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  EXPECT_EQ(AdActivity::Current().completed(), 2);
  EXPECT_FALSE(HintsShown());
  EXPECT_FALSE(ref.rewardUnderWay());
  // The count runs on from the regular ad: its 1 line and the reward tag's 2 make 3.
  EXPECT_EQ(Lines("ad tag: "), 3) << "a reward tag is logged as listed and as filled";
  ref.ConfirmAdView();
  EXPECT_FALSE(Shown("/Ref/Confirm"));

  server_.GameData(404, "");
  // A scale that is neither 0 nor 1 shows that this failure leaves time alone; a resume would set
  // it to 1.
  Time::SetTimeScale(0.5f);
  ref.LoadSendTagsReward();
  // The shared ad activity goes idle even though the controller's own reward flag stays set, so
  // the wait ends.
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  EXPECT_TRUE(log_.contains("arg is null"));
  EXPECT_TRUE(ref.rewardUnderWay()) << "the request stays open";
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FALSE(Shown("/Ref/Message"));
}

// The player holds one ad at a time. An ad that comes while another is under way (downloading
// or playing) is dropped, not queued: the first plays to its end, and the game stands still for
// it alone. A dropped reward ad tells the player; a dropped regular one says nothing.
TEST_F(AdFlowTest, AnAdThatComesWhileAnotherIsUnderWayIsDropped) {
  const std::string reward = ServeAd("reward", "two_and_a_half_seconds.mp3");
  const std::string regular = ServeAd("regular", "half_second.mp3");
  server_.Tags({regular}, {reward});
  const std::string dropped = "zu: an ad is under way; this one is not played";

  // The hint's ad still downloads when the win asks for the regular one.
  Load();
  server_.Hold("two_and_a_half_seconds.mp3");
  flow().LoadSendTagsReward();
  ASSERT_TRUE(FramesUntil([&] { return !server_.targets("/media/").empty(); }));
  flow().LoadSendTags();
  ASSERT_TRUE(FramesUntil([&] { return Lines(dropped) > 0; }));
  server_.Release("two_and_a_half_seconds.mp3");
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  EXPECT_EQ(Lines("zu: on ad start"), 1);
  EXPECT_EQ(AdActivity::Current().completed(), 1);
  EXPECT_TRUE(HintsShown()) << "the ad that played was the hint's";
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Shown("/AdFlow/NoAdMessage"));
  EXPECT_TRUE(server_.targets("/media/half_second.mp3").empty());

  // The regular ad plays when the player takes a hint.
  ResetClassWide();
  Load();
  log_.clear();
  flow().LoadSendTags();
  ASSERT_TRUE(FramesUntil([&] { return Time::timeScale() == 0; }));
  flow().LoadSendTagsReward();
  ASSERT_TRUE(FramesUntil([&] { return !flow().rewardUnderWay(); }));
  EXPECT_TRUE(log_.contains(dropped));
  EXPECT_TRUE(Shown("/AdFlow/NoAdMessage"));
  EXPECT_EQ(Time::timeScale(), 0) << "the regular ad still holds the game";
  ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
  EXPECT_EQ(Lines("zu: on ad start"), 1);
  EXPECT_FALSE(HintsShown()) << "a regular ad's end is no reward";
  EXPECT_EQ(Time::timeScale(), 1);
}

// Leaving the level ends a reward request under way: what comes of it later plays nothing and
// reveals nothing, and the next hint asks afresh.
TEST_F(AdFlowTest, ALevelLoadEndsARewardRequestUnderWay) {
  const std::string reward = ServeAd("reward", "half_second.mp3");
  server_.Tags({}, {reward});
  const struct {
    const char* held;
    const char* path;
  } stages[] = {{"reward", "/vast/reward"}, {"half_second.mp3", "/media/half_second.mp3"}};
  for (const auto& stage : stages) {
    SCOPED_TRACE(std::string("waiting for ") + stage.path);
    ResetClassWide();
    Load();
    log_.clear();
    const char* held = stage.held;
    server_.Hold(held);
    const size_t before = server_.targets(stage.path).size();
    flow().LoadSendTagsReward();
    ASSERT_TRUE(FramesUntil([&] { return server_.targets(stage.path).size() > before; }));
    engine().LoadSceneNow("2");
    EXPECT_FALSE(flow().rewardUnderWay());
    server_.Release(held);
    ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
    EXPECT_EQ(Lines("zu: on ad start"), 0);
    EXPECT_FALSE(HintsShown());
    EXPECT_EQ(Time::timeScale(), 1);

    flow().LoadSendTagsReward();
    ASSERT_TRUE(FramesUntil([&] { return AdIdle(); }));
    EXPECT_EQ(Lines("zu: on ad start"), 1);
    EXPECT_TRUE(HintsShown()) << "the new level's hint";
  }
}

// An ad ended midway, by a skip or with its player's object, gives no reward, and the game runs
// again.
TEST_F(AdFlowTest, AnAdEndedMidwayResumesTheGameWithoutAReward) {
  const std::string reward = ServeAd("reward", "two_and_a_half_seconds.mp3");
  server_.Tags({}, {reward});
  for (bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "the player goes" : "a skip");
    ResetClassWide();
    Load();
    flow().LoadSendTagsReward();
    ASSERT_TRUE(FramesUntil([&] { return Time::timeScale() == 0; }));
    Frames(30);
    if (destroyed)
      engine().DestroyImmediate(&player().gameObject());
    else
      player().SkipRewardAd();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(flow().rewardUnderWay()) << "the next hint asks afresh";
    Frames(200);
    EXPECT_FALSE(HintsShown());
    EXPECT_FALSE(Shown("/AdFlow/NoAdMessage"));
    EXPECT_TRUE(AdIdle());
  }
}

// The ad panel is drawn over every other panel and covers the whole screen: a control under it
// (the name entry's close button) takes no press and hardly shows through.
TEST_F(AdFlowTest, TheAdPanelCoversAndBlocksWhatIsUnderIt) {
  Load();
  GameObject* names = engine().Instantiate(*engine().Resource("NameEntry"));
  names->SetActive(true);
  player().audioAdPanel->SetActive(true);
  Frame();
  const Transform& panel = player().audioAdPanel->transform();
  for (const char* control : {"Close", "Submit", "Field"}) {
    SCOPED_TRACE(control);
    const auto* element = names->transform().Find(control)->gameObject().GetComponent<UiElement>();
    const UiElement* hit = UiSystem::HitTest(element->screenRect().centre());
    ASSERT_TRUE(hit);
    bool onPanel = false;
    for (const Transform* t = &hit->transform(); t; t = t->parent()) onPanel |= t == &panel;
    EXPECT_TRUE(onPanel) << hit->gameObject().path();
  }
  const Image& shade = *Object("/AudioAd/AdPanel/Shade").GetComponent<Image>();
  EXPECT_EQ(shade.size, (Vec2{1080, 1920}));
  EXPECT_GE(shade.color.a, 0.85f) << "what is under it must not pass for the ad's own controls";
}

}  // namespace
}  // namespace pourly::testing
