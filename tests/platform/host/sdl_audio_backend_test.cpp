/*
 * Plays real sound files through SdlAudioBackend and checks how its voices behave, then installs
 * SDL audio into an engine and checks AudioSource and the media volume on top of it. Sound
 * advances in real time and not with engine frames, so the tests poll with Eventually. The first
 * fixture owns a backend; the second leaves that to InstallSdlAudio.
 */
#include "platform/audio/internal/sdl_audio_backend.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/internal/media_volume.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

std::filesystem::path Sound(const char* name) {
  return std::filesystem::path(POURLY_ASSETS_DIR) / "sounds" / name;
}

// Tries up to 500 times, 10 ms apart, so it gives up after about five seconds. The condition is
// asked once more for the result, so it should be one that stays true once reached.
template <class F>
bool Eventually(F f) {
  for (int i = 0; i < 500 && !f(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return f();
}

// The rules every audio backend keeps (audio_backend.h), on SDL's dummy driver.
class SdlAudioBackendTest : public testing::EngineTest {
 protected:
  // Runs before the first fixture object is built, so the variable is set by the time the backend
  // member opens SDL audio.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  SdlAudioBackend backend;
};

TEST_F(SdlAudioBackendTest, OverAndUnknownVoicesReadAsSilent) {
  auto click = AudioClip::FromFile(Sound("click.ogg"));
  VoiceId v = backend.Play(click, 1, false);
  ASSERT_NE(v, 0u);
  ASSERT_TRUE(Eventually([&] { return !backend.Playing(v); }));
  // A voice that has ended, the 0 that Play gives on failure, and a number not handed out here
  // must all read alike.
  for (VoiceId id : {v, VoiceId{0}, VoiceId{12345}}) {
    EXPECT_FALSE(backend.Playing(id));
    EXPECT_FALSE(backend.Paused(id));
    EXPECT_EQ(backend.Position(id), 0);
    backend.Resume(id);  // does nothing
    EXPECT_FALSE(backend.Playing(id));
  }
}

TEST_F(SdlAudioBackendTest, PauseHoldsThePositionAndStopEndsTheVoice) {
  // Looping, so the voice cannot run out between the checks.
  VoiceId v = backend.Play(AudioClip::FromFile(Sound("pour.ogg")), 0.2f, true);
  ASSERT_TRUE(Eventually([&] { return backend.Position(v) > 0.05; }));
  backend.Pause(v);
  EXPECT_TRUE(backend.Paused(v));
  EXPECT_FALSE(backend.Playing(v));
  backend.Resume(v);
  EXPECT_TRUE(backend.Playing(v));
  backend.Stop(v);
  EXPECT_FALSE(backend.Playing(v));
  EXPECT_FALSE(backend.Paused(v));
}

TEST_F(SdlAudioBackendTest, PlaysADownloadedMp3AndRefusesBytesThatAreNoSound) {
  std::ifstream in(Sound("ad.mp3"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto clip = AudioClip::FromMp3Bytes(bytes);
  // Volume 0 is silent but still counts as playing.
  VoiceId v = backend.Play(clip, 0, false);
  EXPECT_TRUE(backend.Playing(v));
  // The cast holds only because this backend's Play has stored its own SdlClip in the clip.
  auto decoded = std::static_pointer_cast<SdlClip>(clip->backendData());
  ASSERT_TRUE(decoded);
  EXPECT_NEAR(decoded->length(), clip->length(), 1e-4) << "the headless host's length";
  LogCapture log;
  // 500 bytes of x cannot be decoded: Play answers 0 and logs the clip's name, and no exception
  // reaches the caller.
  EXPECT_EQ(backend.Play(AudioClip::FromMp3Bytes(std::string(500, 'x'), "junk.mp3"), 1, false), 0u);
  EXPECT_TRUE(log.containsPart("junk.mp3"));
}

// Without the fixture's own backend: SDL_mixer has one device.
class SdlAudioInstallTest : public testing::EngineTest {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlAudioInstallTest, InstalledItPlaysTheGamesSources) {
  ASSERT_TRUE(InstallSdlAudio(engine()));
  auto* source = GameObject::Create("Tap")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = "win.ogg";
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->clipLength(), 1.5f, 0.02f);
  EXPECT_TRUE(Eventually([&] { return source->time() > 0.05f; }));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SdlAudioInstallTest, TheMediaVolumeIsTheMixersMasterVolume) {
  // Set before the install, so the mixer has to take over a level already in force as well as
  // follow later changes.
  MediaVolume::Get().SetLevel(6, false);
  ASSERT_TRUE(InstallSdlAudio(engine()));
  // -1 asks for the master volume without changing it. 6 / 15 * 128 is 51.2, cut to 51.
  EXPECT_EQ(Mix_MasterVolume(-1), 51) << "6 of 15 levels of 128";
  MediaVolume::Get().SetLevel(0, false);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  MediaVolume::Get().SetLevel(15, false);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

}  // namespace
}  // namespace pourly
