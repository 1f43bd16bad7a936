/*
 * Reads and sets the media volume as a fraction of the device's levels, and checks both against
 * the engine's desktop device. The first use sets up the audio service and logs it; later uses go
 * through the same set-up but ask the device for its level each time. When there is no service,
 * nothing is kept and a read throws. The set-up is class-wide state, so each test has to begin and
 * end with a reset.
 */
#include "ads/os_audio_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/internal/media_volume.h"
#include "platform/core/class_wide.h"
#include "platform/core/log.h"
#include "platform/device/device_layer.h"
#include "platform/store/key_value_store.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

constexpr const char* kSetUp =
    "[AndroidNativeVolumeService] Android Audio Manager successfully set up";
constexpr const char* kNoService = "[AndroidNativeVolumeService] Could not read Audio Manager";

// The desktop device of the engine, whose media volume has 16 levels (0..15).
class OSAudioManagerTest : public testing::EngineTest {
 protected:
  // Without the reset a set-up left by an earlier test would be reused, and the first read would
  // not log its line.
  OSAudioManagerTest() { ClassWideState::ResetAll(); }
  ~OSAudioManagerTest() override { ClassWideState::ResetAll(); }
  MediaVolume& volume() { return engine().system<MediaVolume>(); }
};

TEST_F(OSAudioManagerTest, TheFirstReadSetsUpOnceAndLaterReadsLogNothing) {
  LogCapture log;
  // The desktop device starts at level 10 of 15.
  EXPECT_FLOAT_EQ(OSAudioManager::GetSystemVolume(), 10.0f / 15);
  EXPECT_EQ(log.texts(), std::vector<std::string>{kSetUp});
  log.clear();
  volume().SetLevel(6, false);
  EXPECT_FLOAT_EQ(OSAudioManager::GetSystemVolume(), 6.0f / 15) << "read afresh, not cached";
  // A temporary object shares the set-up made by the static read, so setting logs nothing either.
  OSAudioManager().SetSystemVolume(1.0f);
  EXPECT_TRUE(log.texts().empty());
}

TEST_F(OSAudioManagerTest, FractionsAtTheEndsAndTruncatedLevelsWhenSetting) {
  volume().SetLevel(15, false);
  EXPECT_EQ(OSAudioManager::GetSystemVolume(), 1.0f);
  volume().SetLevel(0, false);
  EXPECT_EQ(OSAudioManager::GetSystemVolume(), 0.0f);

  struct Case {
    float fraction;
    int level;
  };
  OSAudioManager manager;
  // The level is the fraction times 15 with the decimals cut off: 0.5 gives 7.5 and so 7, 0.99
  // gives 14.85 and so 14. Results outside the range are held to 0 and 15.
  for (Case c : {Case{0.5f, 7}, Case{0.3f, 4}, Case{1.0f, 15}, Case{0.0f, 0}, Case{0.99f, 14},
                 Case{2.0f, 15}, Case{-1.0f, 0}}) {
    manager.SetSystemVolume(c.fraction);
    EXPECT_EQ(volume().level(), c.level) << c.fraction;
  }
}

TEST_F(OSAudioManagerTest, SettingShowsTheVolumeBarAndKeepsTheLevel) {
  OSAudioManager().SetSystemVolume(0.5f);
  EXPECT_GT(volume().barSecondsLeft(), 0) << "set with the flag that shows the volume panel";
  // The default of -1 is no valid level, so a level that was never stored cannot pass for one.
  EXPECT_EQ(engine().store().GetInt(MediaVolume::kStoreKey, -1), 7);
}

// A device without an audio service: every use tries the set-up again, logs it, and fails.
class NoAudioDevice : public Device {
 public:
  std::shared_ptr<const BuildVersionClass> OpenBuildVersion() override { return nullptr; }
  std::shared_ptr<AudioService> OpenAudioService() override { return nullptr; }
  std::string VersionName() override { return ""; }
  void RequestAdvertisingIdentifier(AdvertisingIdReply) override {}
};

TEST_F(OSAudioManagerTest, WithoutAnAudioServiceEveryReadLogsAndFails) {
  // The device is replaced before the first read, because a set-up already made with the desktop
  // device would be kept and hide the missing service.
  engine().system<DeviceLayer>().SetDevice(std::make_unique<NoAudioDevice>());
  LogCapture log;
  EXPECT_THROW(OSAudioManager::GetSystemVolume(), std::runtime_error);
  EXPECT_THROW(OSAudioManager::GetSystemVolume(), std::runtime_error);
  EXPECT_EQ(log.texts(), (std::vector<std::string>{kNoService, kNoService}));
}

}  // namespace
}  // namespace pourly
