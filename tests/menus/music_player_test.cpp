// The kept music player: one copy for the run, the music on its own channel, and a click for
// every button the pointer clicks.
#include "menus/music_player.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_hooks.h"
#include "kit/scene_objects.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "progress/temp_assets.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// The player sits below the menu's canvas and beside its button, so the tests can tell whether the
// player alone outlives a scene load or takes the menu with it.
class MusicPlayerTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    const std::vector<kit::Object> menu = {
        // The menu's canvas with its button, and the music player among its objects.
        kit::Object("Menu")
            .With(kit::Component("Canvas"))
            .Child(kit::Object("Button").With(kit::Component("Button", {{"size", {200, 200}}})))
            .Child(kit::Object("Music")
                       .With(kit::Component("MusicPlayer", {{"music", "/Menu/Music/Track"},
                                                            {"click", "/Menu/Music/Click"}}))
                       .Child(kit::Object("Track").With(kit::Component(
                           "AudioSource",
                           {{"clip", "music.ogg"}, {"loop", true}, {"channel", "music"}})))
                       .Child(kit::Object("Click").With(kit::Component(
                           "AudioSource", {{"clip", "click.ogg"}, {"playOnAwake", false}})))),
    };
    assets_.Scene("MainMenu", menu);
    // The clips are looked up below the temporary asset root, so the real sounds folder is linked
    // into it.
    std::filesystem::create_directory_symlink(std::filesystem::path(POURLY_ASSETS_DIR) / "sounds",
                                              assets_.root() / "sounds");
    EngineOptions options;
    options.assets = assets_.root();
    options.build = testing::TestBuild({"MainMenu"});
    engine(options);
    engine().LoadSceneNow("MainMenu");
    Frame();
  }
  // This takes the first player the engine finds, so it names the kept one only once any later
  // copy is gone.
  AudioSource& kept(const char* child) {
    MusicPlayer* player = engine().FindObjectOfType<MusicPlayer>();
    return *player->transform().Find(child)->gameObject().GetComponent<AudioSource>();
  }
  testing::TempAssets assets_;
};

// The button is 200 by 200 in the middle of the screen, so it covers x from 440 to 640 and y from
// 860 to 1060. The point (900, 1800) is well outside and (540, 960) is its centre.
TEST_F(MusicPlayerTest, AButtonClickPlaysTheClickAndAPressBesideItDoesNot) {
  EXPECT_FALSE(kept("Click").isPlaying());
  Press({900, 1800});
  Frame();
  Release({900, 1800});
  Frame();
  EXPECT_FALSE(kept("Click").isPlaying()) << "no button there";
  Press({540, 960});
  Frame();
  EXPECT_FALSE(kept("Click").isPlaying()) << "a click is a release over the button";
  Release({540, 960});
  Frame();
  EXPECT_TRUE(kept("Click").isPlaying());
}

// The address of the track is kept to show that the very same source goes on playing, not a new
// one that was started in its place.
TEST_F(MusicPlayerTest, TheFirstCopyPlaysOnThroughSceneLoadsAndLaterOnesGo) {
  AudioSource* track = &kept("Track");
  EXPECT_TRUE(track->isPlaying());
  engine().LoadSceneNow("MainMenu");  // the menu again brings another copy
  // The copy that came with the scene is counted only after this frame, which gives its removal
  // time to finish.
  Frame();
  EXPECT_EQ(engine().FindObjectsOfType<MusicPlayer>().size(), 1u);
  EXPECT_EQ(&kept("Track"), track);
  EXPECT_TRUE(track->isPlaying());
  // A second button would mean that keeping the player had also kept the canvas above it.
  EXPECT_EQ(engine().FindObjectsOfType<Button>().size(), 1u) << "the menu itself is not kept";
}

}  // namespace
}  // namespace pourly
