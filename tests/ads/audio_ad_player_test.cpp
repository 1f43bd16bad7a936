// The audio ad player on its own: documents handed to it straight, MP3s from a loopback
// server, the media volume of the scripted device.
#include <gtest/gtest.h>

#include "ad_fixture.h"
#include "platform/ui/text.h"

namespace pourly::testing {
namespace {

// The tests share one pattern. Load brings up the scene, Watch hooks the counters to the player's
// static events, Play hands over a document, and frames are then stepped until a counter moves.
// Device volume or time scale is set before Play when a test needs it from the ad's first step.
class AudioAdPlayerTest : public AdTest {
 protected:
  // Counts each of the six events.
  struct Seen {
    int loading = 0, loaded = 0, failed = 0, start = 0, complete = 0, skip = 0;
  };
  // The events are static, so their listeners belong to the class and not to one player. Calling
  // this twice without a class-wide reset in between would count each event twice.
  void Watch() {
    seen = {};
    const std::pair<MyEvent*, int Seen::*> events[] = {
        {&AudioAdPlayer::OnAdLoading, &Seen::loading},
        {&AudioAdPlayer::OnAdLoaded, &Seen::loaded},
        {&AudioAdPlayer::OnAdFailedToLoad, &Seen::failed},
        {&AudioAdPlayer::OnAdStart, &Seen::start},
        {&AudioAdPlayer::OnAdComplete, &Seen::complete},
        {&AudioAdPlayer::OnAdSkip, &Seen::skip}};
    // The init-capture copies the member pointer, because a structured binding cannot be captured
    // by its plain name before C++20.
    for (auto [event, count] : events)
      event->AddListener([this, count = count](const EventArg&) { ++(seen.*count); });
  }
  // The MP3 is served before the document is handed over, since the player may ask for it at once.
  // The document itself never goes over HTTP here, only the media file does.
  void Play(const std::string& mp3) {
    server_.Media(mp3, 200, ReadFixture(mp3));
    player().PlayAudioFromVASTTagXML(VastWith(server_.url("/media/" + mp3)));
  }
  // Looked up by path on each call, so no reference is kept across a reset that loads the scene
  // again. A missing component would be a null dereference and not a test failure.
  AudioSource& source() { return *Object("/AudioAd/AdSound").GetComponent<AudioSource>(); }
  Image& progress() {
    return *Object("/AudioAd/AdPanel/ProgressBar/Progress").GetComponent<Image>();
  }
  std::string secondsLeft() {
    return Object("/AudioAd/AdPanel/Seconds").GetComponent<Text>()->text;
  }

  Seen seen;
};

TEST_F(AudioAdPlayerTest, AnAdRunsThroughItsStagesAndTheDisplayFollowsIt) {
  for (bool grows : {true, false}) {
    SCOPED_TRACE(grows ? "fill grows" : "fill shrinks");
    // The second pass needs fresh class-wide state, or the listeners of the first pass would still
    // be counting.
    ResetClassWide();
    Load();
    Watch();
    player().progressFill = grows;
    Play("two_and_a_half_seconds.mp3");
    // No frame has run yet, so the loading event is raised inside the call itself.
    EXPECT_EQ(seen.loading, 1);
    ASSERT_TRUE(FramesUntil([&] { return seen.start == 1; }));
    EXPECT_EQ(seen.loaded, 1);
    EXPECT_TRUE(source().isPlaying());
    Frame();
    EXPECT_NEAR(progress().fillAmount, grows ? 0.0 : 1.0, 0.02);
    EXPECT_EQ(secondsLeft(), "3") << "the ceiling of 2.49 s left";
    // With the frame before, 61 frames at 60 per second have played 1.02 s. That leaves 1.49 s,
    // shown as "2", and a fill of about 0.41 when growing or 0.59 when shrinking.
    Frames(60);
    EXPECT_NEAR(progress().fillAmount, grows ? 1.02 / 2.508 : 1 - 1.02 / 2.508, 0.02);
    EXPECT_EQ(secondsLeft(), "2");
    EXPECT_TRUE(Shown("/AudioAd/AdPanel/ProgressBar"));
    // Now 91 frames have played, 1.52 s, which leaves 0.99 s and puts the ad just inside its last
    // second.
    Frames(30);
    EXPECT_FALSE(Shown("/AudioAd/AdPanel/ProgressBar")) << "hidden in the ad's last second";
    ASSERT_TRUE(FramesUntil([&] { return seen.complete == 1; }));
    EXPECT_FALSE(Shown("/AudioAd/AdSound"));
    EXPECT_FALSE(Shown("/AudioAd/AdPanel"));
    EXPECT_EQ(secondsLeft(), "");
    // The reset display has a full bar in both directions, so this value does not depend on
    // progressFill.
    EXPECT_EQ(progress().fillAmount, 1);
    EXPECT_EQ(seen.failed + seen.skip, 0);
  }
}

TEST_F(AudioAdPlayerTest, LowVolumePausesTheAdUntilTheVolumeIsRaised) {
  Load();
  Watch();
  player().minVolumePercentage = 1.0f / 3;  // level 5 of 15 is exactly enough
  // 4 / 15 is 0.27, below the minimum of 0.33.
  audio_->level = 4;
  Play("two_and_a_half_seconds.mp3");
  ASSERT_TRUE(FramesUntil([&] { return seen.start == 1; }));
  // The pause comes from the running timer, so it needs a few frames. The position is read only
  // after that, when it no longer moves.
  Frames(3);
  EXPECT_TRUE(source().isPaused());
  EXPECT_TRUE(Shown("/AudioAd/AdPanel/LowVolume"));
  const float heldAt = source().time();
  const int timerLines = Lines("ad timer: ");
  Frames(120);
  EXPECT_EQ(source().time(), heldAt) << "a paused ad does not count";
  EXPECT_EQ(Lines("ad timer: "), timerLines + 120) << "the timer goes on each frame";
  EXPECT_EQ(seen.complete, 0);

  audio_->level = 5;
  // One frame to notice the new level and one to play on, hence about 1/60 s of progress.
  Frames(2);
  EXPECT_TRUE(source().isPlaying());
  EXPECT_FALSE(Shown("/AudioAd/AdPanel/LowVolume"));
  EXPECT_NEAR(source().time(), heldAt + 1 / 60.0, 0.02) << "it resumes where it stopped";
  const double from = engine().clock().realTime;
  ASSERT_TRUE(FramesUntil([&] { return seen.complete == 1; }));
  // Only the rest of the clip is waited for. The two seconds on hold must neither shorten nor
  // lengthen it.
  EXPECT_NEAR(engine().clock().realTime - from, 2.508 - heldAt, 0.05);
}

TEST_F(AudioAdPlayerTest, AClipShorterThanASecondCompletesAfterOneRealSecondAndPlaysOnce) {
  Load();
  Watch();
  // Set to zero before the ad starts, so a countdown in scaled time would never end and the wait
  // below would fail.
  Time::SetTimeScale(0);  // the last second counts real time
  Play("half_second.mp3");
  ASSERT_TRUE(FramesUntil([&] { return seen.start == 1; }));
  EXPECT_TRUE(log_.contains("adplay: 1 more seconds")) << "at the timer's first step";
  const double from = engine().clock().realTime;
  // 40 frames are 0.67 s, past the end of the clip but before the one real second is over.
  Frames(40);
  EXPECT_FALSE(source().isPlaying()) << "the clip is over and not started again";
  ASSERT_TRUE(FramesUntil([&] { return seen.complete == 1; }));
  EXPECT_NEAR(engine().clock().realTime - from, 1.0, 0.04);
}

TEST_F(AudioAdPlayerTest, AnAdPlaysWhenTheDeviceCannotTellItsVolume) {
  // With no volume to compare with the minimum, the ad must play on instead of being held. The
  // problem is logged once for the whole ad and not on each frame.
  audio_ = nullptr;
  Load();
  Watch();
  Play("half_second.mp3");
  ASSERT_TRUE(FramesUntil([&] { return seen.complete == 1; }));
  EXPECT_EQ(Lines("zu: media volume unknown: "), 1);
}

TEST_F(AudioAdPlayerTest, MediaUrlWithABlankBeforeItStillDownloads) {
  Load();
  Watch();
  server_.Media("spaced.mp3", 200, ReadFixture("half_second.mp3"));
  player().PlayAudioFromVASTTagXML("<VAST><MediaFile><![CDATA[ " +
                                   server_.url("/media/spaced.mp3") + "]]></MediaFile></VAST>");
  // The log shows the address as it stood in the document, so the two spaces are the log's own and
  // the blank from the CDATA.
  EXPECT_TRUE(log_.contains("zu: audio url:  " + server_.url("/media/spaced.mp3")));
  // Waiting for either outcome ends the loop early on a failed download, and the next line then
  // tells which one it was.
  ASSERT_TRUE(FramesUntil([&] { return seen.complete + seen.failed == 1; }));
  EXPECT_EQ(seen.complete, 1);
}

TEST_F(AudioAdPlayerTest, AHugeAnswerLogsBoundedLines) {
  Load();
  struct Case {
    int pieces;  // rejected ".mp3" pieces before the end
    int lines;   // "zu: invalid _xml: " lines: the pieces, the rest, and a count beyond 20
  };
  // The text after the last piece counts as one more. 19 pieces make 20 lines and just fit, while
  // 20 make 21, so 20 are logged and a last line counts the one left over.
  for (const Case c : {Case{3, 4}, Case{19, 20}, Case{20, 21}, Case{100'000, 21}}) {
    SCOPED_TRACE(c.pieces);
    log_.clear();
    std::string xml = "<VAST>";
    for (int i = 0; i < c.pieces; ++i) xml += "x.mp3";
    player().PlayAudioFromVASTTagXML(xml + "</VAST>");
    EXPECT_EQ(Lines("zu: invalid _xml: "), c.lines);
    // For 100000 pieces the count line reads 99981 more pieces. For the small cases the number is
    // zero or negative, and no such line may appear.
    EXPECT_EQ(Lines("zu: invalid _xml: " + std::to_string(c.pieces + 1 - 20) + " more pieces"),
              c.pieces + 1 > 20 ? 1 : 0);
  }
}

TEST_F(AudioAdPlayerTest, ASkipEndsTheAdWithoutCompletingIt) {
  Load();
  Watch();
  player().SkipRewardAd();  // nothing plays: no event, the display is reset
  EXPECT_EQ(seen.skip, 0);
  EXPECT_FALSE(Shown("/AudioAd/AdSound"));

  Play("two_and_a_half_seconds.mp3");
  ASSERT_TRUE(FramesUntil([&] { return seen.start == 1; }));
  Frames(30);
  player().SkipRewardAd();
  EXPECT_EQ(seen.skip, 1);
  EXPECT_FALSE(Shown("/AudioAd/AdSound"));
  EXPECT_FALSE(Shown("/AudioAd/AdPanel"));
  EXPECT_FALSE(player().adPlaying());
  // 200 frames are 3.3 s, longer than the whole clip, so a completion still pending from before
  // the skip would show up here.
  Frames(200);
  EXPECT_EQ(seen.complete, 0);
  EXPECT_FALSE(source().isPlaying()) << "nothing starts the silenced ad again";
  EXPECT_TRUE(AdIdle());
}

// An ad whose playback stops moving on while the game is shown (the platform took its voice)
// ends as failed after the stall bound, and the game runs again. A pause for low volume, or the
// game in the background, is no stall.
TEST_F(AudioAdPlayerTest, AnAdThatStopsPlayingEndsAsFailed) {
  Load();
  Watch();
  audio_->level = 0;
  Play("two_and_a_half_seconds.mp3");
  ASSERT_TRUE(FramesUntil([&] { return seen.start == 1; }));
  Frames(600);  // ten seconds held for the volume
  audio_->level = 10;
  // The ad has to be playing again before the voice is taken, or the stall could not be told from
  // the hold for low volume.
  Frames(10);
  ASSERT_TRUE(source().isPlaying());

  engine().SendApplicationPause(true);
  // Stopping the source from outside plays the platform's part: the player still believes its ad
  // is running, but the position no longer moves.
  source().Stop();
  Frames(600);  // ten seconds in the background
  EXPECT_EQ(seen.failed, 0);
  engine().SendApplicationPause(false);
  // The bound in frames at 60 per second. The checks fall ten frames before it and ten after it,
  // counted from the return to the foreground.
  const int bound = static_cast<int>(AudioAdPlayer::kStallSeconds * 60);
  Frames(bound - 10);
  EXPECT_EQ(seen.failed, 0) << "not before the bound";
  Frames(20);
  EXPECT_EQ(seen.failed, 1);
  EXPECT_EQ(seen.complete, 0);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(player().adPlaying());
  EXPECT_FALSE(Shown("/AudioAd/AdPanel"));
  EXPECT_FALSE(Shown("/AudioAd/AdSound"));
  EXPECT_TRUE(AdIdle());
  // The failure must also reach the shared ad record, which is kept apart from the player's own
  // event.
  EXPECT_EQ(AdActivity::Current().failed(), 1);
}

TEST_F(AudioAdPlayerTest, TheNewestPlayerIsTheInstance) {
  Load();
  AudioAdPlayer* first = &player();
  // The copy takes over the class-wide instance as soon as it is made, with no frame in between.
  GameObject* copy = engine().Instantiate(first->gameObject());
  EXPECT_EQ(AudioAdPlayer::instance.get(), copy->GetComponent<AudioAdPlayer>());
  EXPECT_TRUE(first->gameObject().activeSelf()) << "the older one stays";
  EXPECT_TRUE(log_.contains("vo_adplay in " + copy->name()));
}

}  // namespace
}  // namespace pourly::testing
