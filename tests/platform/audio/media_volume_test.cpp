/*
 * Checks that a volume level from 0 to 15 reaches the audio backend as level / 15 and is kept in
 * the engine's key-value store. The tests set a level or press keys for one frame, then read back
 * the level, the master volume and the stored number. Calling engine(EngineOptions{}) puts a new
 * engine in place, which stands in for a new run of the game. A store, or a value in it, is set up
 * before the level is first asked for.
 */
#include "platform/audio/internal/media_volume.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/audio/internal/headless_audio_backend.h"
#include "platform/store/key_value_store.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

class MediaVolumeTest : public testing::EngineTest {
 protected:
  MediaVolume& volume() { return engine().system<MediaVolume>(); }
  float master() {
    // The cast is unchecked, so it holds only while the installed backend is a
    // HeadlessAudioBackend.
    auto& backend = static_cast<HeadlessAudioBackend&>(engine().data<AudioSystem>().backend());
    return backend.masterVolume();
  }
  // One frame in which `keys` were pressed.
  void Press(std::vector<Key> keys) {
    engine().input().keys = std::move(keys);
    engine().Frame(1.0 / 60.0);
    // Cleared so that later frames do not see the same presses again.
    engine().input().keys.clear();
  }
  // Gives -1 when nothing is stored, which no level from 0 to 15 can be mistaken for.
  int Stored() { return engine().store().GetInt(MediaVolume::kStoreKey, -1); }
};

TEST_F(MediaVolumeTest, StartsAtTenAndEveryChangeReachesTheSoundsAndTheStore) {
  EXPECT_EQ(volume().level(), 10);
  EXPECT_FLOAT_EQ(master(), 10.0f / 15);
  EXPECT_EQ(Stored(), -1) << "reading alone writes nothing";

  volume().SetLevel(4, false);
  EXPECT_EQ(volume().level(), 4);
  EXPECT_FLOAT_EQ(master(), 4.0f / 15);
  EXPECT_EQ(Stored(), 4);

  // A backend installed later (the window's mixer) plays at the same volume.
  auto later = std::make_shared<HeadlessAudioBackend>(engine().clock());
  engine().data<AudioSystem>().SetBackend(later);
  EXPECT_FLOAT_EQ(later->masterVolume(), 4.0f / 15);
}

TEST_F(MediaVolumeTest, LevelsAreHeldToZeroThroughFifteen) {
  struct Case {
    int asked, level;
  };
  for (Case c : {Case{-3, 0}, Case{0, 0}, Case{15, 15}, Case{16, 15}, Case{1000, 15}}) {
    volume().SetLevel(c.asked, false);
    EXPECT_EQ(volume().level(), c.level) << c.asked;
    // The store gets the held level, not the one asked for: 1000 is stored as 15.
    EXPECT_EQ(Stored(), c.level) << c.asked;
  }
  EXPECT_FLOAT_EQ(master(), 1.0f);
}

// A stored value out of range (an older or edited store) reads as the nearest level.
TEST_F(MediaVolumeTest, StoredOutOfRangeValuesAreClamped) {
  for (auto [stored, level] : {std::pair{99, 15}, std::pair{-7, 0}}) {
    // A new engine for each pair, so that the level read from 99 cannot answer for -7.
    engine(EngineOptions{});
    engine().store().SetInt(MediaVolume::kStoreKey, stored);
    EXPECT_EQ(volume().level(), level) << stored;
  }
}

TEST_F(MediaVolumeTest, TheLevelOutlastsTheRunInTheStoreFile) {
  TempDir scratch;
  const std::filesystem::path& dir = scratch.path();
  {
    engine(EngineOptions{}).SetStore(KeyValueStore::Open(dir / "pourly.db"));
    volume().SetLevel(3, true);
  }
  engine(EngineOptions{}).SetStore(KeyValueStore::Open(dir / "pourly.db"));
  EXPECT_EQ(volume().level(), 3);
  EXPECT_FLOAT_EQ(master(), 3.0f / 15);

  // A level for one run only leaves the stored one alone.
  volume().UseForRun(12);
  EXPECT_EQ(volume().level(), 12);
  engine(EngineOptions{}).SetStore(KeyValueStore::Open(dir / "pourly.db"));
  EXPECT_EQ(volume().level(), 3);
  // Replaces the engine first, so that the folder is not removed under one still using its store.
  engine(EngineOptions{});
  std::filesystem::remove_all(dir);
}

TEST_F(MediaVolumeTest, VolumeKeysStepTheLevelAndShowTheBar) {
  volume().UseForRun(1);
  EXPECT_EQ(volume().barSecondsLeft(), 0) << "the run's own level shows no bar";
  // The key counts down from the run's level, 1, and stores the result.
  Press({Key::VolumeDown});
  EXPECT_EQ(volume().level(), 0);
  EXPECT_EQ(Stored(), 0);
  Press({Key::VolumeDown});
  EXPECT_EQ(volume().level(), 0) << "held at silence";
  // Both presses in the one frame count, 0 to 2, and Delete changes nothing.
  Press({Key::VolumeUp, Key::VolumeUp, Key::Delete});
  EXPECT_EQ(volume().level(), 2);
  EXPECT_FLOAT_EQ(master(), 2.0f / 15);

  EXPECT_GT(volume().barSecondsLeft(), 1.4);
  Time::SetTimeScale(0);  // the bar follows real time: a frozen game still hides it
  for (int i = 0; i < 60; ++i) engine().Frame(1.0 / 60.0);
  // Sixty frames are one real second, so about 0.5 left means the bar started near 1.5; forty more
  // frames pass its end, and the time left stops at 0.
  EXPECT_NEAR(volume().barSecondsLeft(), 0.5, 0.02);
  for (int i = 0; i < 40; ++i) engine().Frame(1.0 / 60.0);
  EXPECT_EQ(volume().barSecondsLeft(), 0);

  for (int i = 0; i < 20; ++i) Press({Key::VolumeUp});
  EXPECT_EQ(volume().level(), 15) << "held at the maximum";
  Press({});
  EXPECT_EQ(volume().level(), 15);
}

}  // namespace
}  // namespace pourly
