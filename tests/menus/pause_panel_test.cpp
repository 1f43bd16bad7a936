// The level's pause: Escape opens and closes it, the level stands still meanwhile apart from
// the ads' time scale, a scene load ends it, and its switches are stored and heard.
#include "menus/pause_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_hooks.h"
#include "kit/scene_objects.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/time.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/game_settings.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// The fixture loads a one-level build whose scene holds nothing but the pause canvas. Each test
// thus starts from a running level with the panel closed.
class PausePanelTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    assets_.Scene("1",
                  {kit::Object("Pause")
                       .With(kit::Component("Canvas"))
                       .With(kit::Component("PausePanel", {{"panel", "/Pause/Panel"},
                                                           {"soundLabel", "/Pause/Panel/Sound"},
                                                           {"musicLabel", "/Pause/Panel/Music"}}))
                       .Child(kit::Object("Panel")
                                  .Child(kit::Object("Sound").With(kit::Component("Text")))
                                  .Child(kit::Object("Music").With(kit::Component("Text"))))});
    std::filesystem::create_directory_symlink(std::filesystem::path(POURLY_ASSETS_DIR) / "sounds",
                                              assets_.root() / "sounds");
    EngineOptions options;
    options.assets = assets_.root();
    options.build = testing::TestBuild({"1"});
    engine(options);
    // The stored switches are cleared before the scene loads, so both sound and music start from
    // their default, which is on.
    PlayerPrefs::DeleteAll();
    engine().LoadSceneNow("1");
    Frame();
  }
  PausePanel& pause() { return *engine().FindObjectOfType<PausePanel>(); }
  bool panelShown() {
    return engine().Find("Pause")->transform().Find("Panel")->gameObject().activeSelf();
  }
  // The key counts for a single frame, so every press has to set it again.
  void Escape() {
    engine().input().keys = {Key::Escape};
    Frame();
  }
  // Game seconds that pass in `frames` frames.
  double GameSecondsOver(int frames) {
    // The engine's game clock is read before and after, so the result is the time these frames
    // added, whatever ran earlier. It stays at 0 while the pause or a time scale of 0 holds the
    // level.
    const double before = engine().clock().time;
    Frames(frames);
    return engine().clock().time - before;
  }
  testing::TempAssets assets_;

  std::string Label(const char* name) {
    return engine()
        .Find("Pause")
        ->transform()
        .Find("Panel")
        ->Find(name)
        ->gameObject()
        .GetComponent<Text>()
        ->text;
  }
};

TEST_F(PausePanelTest, EscapeOpensThePanelAndStandsTheLevelStillAndEscapeAgainResumes) {
  // The scene data leaves the panel active, so this also checks that the script has hidden it by
  // the end of the first frame.
  EXPECT_FALSE(panelShown());
  EXPECT_GT(GameSecondsOver(6), 0);
  Escape();
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(Time::paused());
  EXPECT_EQ(GameSecondsOver(30), 0);
  EXPECT_EQ(Label("Sound"), "Sound: On");
  Escape();
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(Time::paused());
  // Six frames of a sixtieth of a second make 0.1 s, so the level goes on at full speed after the
  // pause and makes up none of the time it stood still.
  EXPECT_NEAR(GameSecondsOver(6), 0.1, 1e-9);
}

// The pause and the time scale are two separate stops, and game time moves only when neither
// holds. Were the pause kept as a time scale of 0, the ad's return to 1 would set the level going
// behind the open panel, and resuming would set it going under an ad.
TEST_F(PausePanelTest, TheAdsTimeScaleAndThePauseDoNotUndoEachOther) {
  pause().Pause();
  Time::SetTimeScale(0);  // an ad starts behind the panel...
  Time::SetTimeScale(1);  // ...and ends
  EXPECT_EQ(GameSecondsOver(10), 0) << "the panel still holds the level";
  pause().Resume();
  EXPECT_GT(GameSecondsOver(1), 0);

  Time::SetTimeScale(0);  // an ad plays
  pause().Pause();
  pause().Resume();
  EXPECT_EQ(Time::timeScale(), 0) << "resuming does not end the ad's stop";
  EXPECT_EQ(GameSecondsOver(10), 0);
}

// The paused state belongs to Time, not to the panel, so it could outlive the scene that set it.
// It must be gone when LoadSceneNow returns, as no frame runs before the check.
TEST_F(PausePanelTest, ASceneLoadEndsThePause) {
  pause().Pause();
  engine().LoadSceneNow("1");
  EXPECT_FALSE(Time::paused());
  EXPECT_GT(GameSecondsOver(1), 0);
}

// Each switch is followed from the method through the stored value and the audio channel to the
// label. No frame runs in between, so all of these must change within the call itself.
TEST_F(PausePanelTest, TheSwitchesAreStoredShownAndHeard) {
  struct Case {
    void (PausePanel::*toggle)();
    std::string_view key;
    const char* channel;
    const char* label;
    const char* text;
  } cases[] = {
      {&PausePanel::ToggleSound, GameSettings::kSoundKey, "sound", "Sound", "Sound: "},
      {&PausePanel::ToggleMusic, GameSettings::kMusicKey, "music", "Music", "Music: "},
  };
  pause().Pause();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    (pause().*c.toggle)();
    // The default given is the opposite of the expected value, here and in the second read below.
    // A key that was not stored would therefore fail the check.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, 1), 0);
    EXPECT_TRUE(AudioSystem::Get().channelMuted(c.channel));
    EXPECT_EQ(Label(c.label), std::string(c.text) + "Off");
    (pause().*c.toggle)();
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, 0), 1);
    EXPECT_FALSE(AudioSystem::Get().channelMuted(c.channel));
    EXPECT_EQ(Label(c.label), std::string(c.text) + "On");
  }
  // This goes past the panel and straight to the settings, which must mute the channel on their
  // own. The sound was left on by the loop above, so its channel must stay open.
  GameSettings::SetMusic(false);
  EXPECT_TRUE(AudioSystem::Get().channelMuted("music"));
  EXPECT_FALSE(AudioSystem::Get().channelMuted("sound")) << "each switch has its own channel";
}

// The pour source keeps its default channel and only the other one is put on "music", which is the
// difference that decides which of them the pause holds. The effect must be paused, not stopped,
// so that resuming can carry it on.
TEST_F(PausePanelTest, EffectsRestWhilePausedAndTheMusicPlaysOn) {
  GameObject* go = GameObject::Create("Speakers");
  auto* pour = go->AddComponent<AudioSource>();
  pour->clip = "pour.ogg";
  pour->loop = true;
  auto* music = go->AddComponent<AudioSource>();
  music->clip = "music.ogg";
  music->loop = true;
  music->channel = "music";
  pour->Play();
  music->Play();
  pause().Pause();
  EXPECT_TRUE(pour->isPaused());
  EXPECT_TRUE(music->isPlaying());
  pause().Resume();
  EXPECT_TRUE(pour->isPlaying());
}

}  // namespace
}  // namespace pourly
