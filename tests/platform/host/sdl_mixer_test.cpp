/*
 * Checks SdlMixer on its own: decoding clips from files and from memory, fitting a clip to a given
 * length, and the life of a voice through Play, Pause, Resume and Stop. Expected values rest on
 * the known lengths of the sound files. Voices move in real time, so the tests sleep or poll
 * between steps.
 */
#include "platform/audio/internal/sdl_mixer.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace pourly {
namespace {

// SDL's dummy audio driver mixes on real time without a sound card.
class SdlMixerTest : public ::testing::Test {
 protected:
  // The mixer member is built anew with each test, and this runs before the first of them, so
  // every mixer opens on the dummy driver.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  SdlMixer mixer;
  std::filesystem::path sounds = std::filesystem::path(POURLY_ASSETS_DIR) / "sounds";

  // Waits (at most a few seconds) until the condition holds.
  template <class F>
  bool Eventually(F f) {
    for (int i = 0; i < 500 && !f(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return f();
  }
};

TEST_F(SdlMixerTest, ClipLengthsFromFilesAndFromMp3BytesInMemory) {
  EXPECT_NEAR(mixer.Load(sounds / "pour.ogg")->length(), 3.0, 0.02);
  EXPECT_NEAR(mixer.Load(sounds / "win.ogg")->length(), 1.5, 0.02);
  auto fromFile = mixer.Load(sounds / "ad.mp3");
  std::ifstream in(sounds / "ad.mp3", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto fromMemory = mixer.Load(bytes, "ad");
  EXPECT_NEAR(fromMemory->length(), 6.0, 0.2);
  // The same bytes must decode to the same length by either route, so this comparison is exact
  // while the ones with fixed numbers have a tolerance.
  EXPECT_DOUBLE_EQ(fromMemory->length(), fromFile->length());
}

TEST_F(SdlMixerTest, ADecodedClipIsFittedToTheLengthItsHeadersGive) {
  std::ifstream in(sounds / "ad.mp3", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const double header = AudioClip::FromFile(sounds / "ad.mp3")->length();
  // The time of one sample frame, the finest step in which a clip can be cut or padded.
  const double frame = 1.0 / mixer.frequency();
  // The clip is about 6 s long, so the three lengths cover a near fit, half a second of padding,
  // and a cut to 1 s.
  for (double seconds : {header, header + 0.5, 1.0}) {
    SCOPED_TRACE(seconds);
    // Loaded again for each length, because FitLength changes the clip it is given.
    auto clip = mixer.Load(bytes, "ad");
    // alen counts bytes, and has to be read before the fit changes it.
    const Uint32 decoded = clip->chunk()->alen;
    mixer.FitLength(*clip, seconds);
    EXPECT_NEAR(clip->length(), seconds, frame);
    const Uint32 fitted = clip->chunk()->alen;
    EXPECT_EQ(fitted % 4, 0u) << "whole frames of two 16-bit channels";
    // A frame is 4 bytes, so bytes / (4 * frequency) is seconds: at 44100 Hz, one second is 176400
    // bytes.
    EXPECT_NEAR(fitted / (4.0 * mixer.frequency()), seconds, frame);
    // Only padding is looked at: after a cut, fitted is below decoded and the loop does not run.
    // Zero is silence in signed 16-bit sound.
    for (Uint32 i = decoded; i < fitted; ++i) ASSERT_EQ(clip->chunk()->abuf[i], 0) << "silence";
  }
}

TEST_F(SdlMixerTest, BadSoundDataIsAnErrorThatNamesIt) {
  std::vector<uint8_t> junk(300, 0x42);
  try {
    mixer.Load(junk, "broken ad");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("broken ad"), std::string::npos);
  }
  EXPECT_THROW(mixer.Load(sounds / "no_such_sound.ogg"), std::runtime_error);
  // No bytes at all must be an error too, not a clip of length zero.
  EXPECT_THROW(mixer.Load(std::span<const uint8_t>{}, "empty"), std::runtime_error);
}

TEST_F(SdlMixerTest, PositionMovesWhilePlayingAndStandsStillWhilePaused) {
  auto clip = mixer.Load(sounds / "pour.ogg");
  SdlVoice v = mixer.Play(clip, 0.5f, false);
  ASSERT_TRUE(v);
  EXPECT_TRUE(mixer.Playing(v));
  ASSERT_TRUE(Eventually([&] { return mixer.Position(v) > 0.05; }));
  mixer.Pause(v);
  EXPECT_FALSE(mixer.Playing(v));
  EXPECT_TRUE(mixer.Paused(v));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let a mix in flight finish
  // Read after the mix in flight has ended, so that an exact comparison 150 ms later is fair.
  double paused = mixer.Position(v);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_DOUBLE_EQ(mixer.Position(v), paused);
  mixer.Resume(v);
  EXPECT_TRUE(mixer.Playing(v));
  EXPECT_TRUE(Eventually([&] { return mixer.Position(v) > paused; }));
  mixer.Stop(v);
  EXPECT_FALSE(mixer.Playing(v));
  EXPECT_DOUBLE_EQ(mixer.Position(v), 0);
}

TEST_F(SdlMixerTest, AShortClipEndsByItselfAndAStaleVoiceStaysQuiet) {
  auto click = mixer.Load(sounds / "click.ogg");
  SdlVoice first = mixer.Play(click, 1, false);
  // The click was started without looping, so it ends with no call to Stop.
  ASSERT_TRUE(Eventually([&] { return !mixer.Playing(first); }));
  // The channel is free again; a new sound on it does not revive the old voice.
  SdlVoice second = mixer.Play(mixer.Load(sounds / "pour.ogg"), 1, true);
  ASSERT_TRUE(second);
  EXPECT_FALSE(mixer.Playing(first));
  // Both voices may have had the same channel. Stopping the old one must not silence the sound
  // that plays there now.
  mixer.Stop(first);
  EXPECT_TRUE(mixer.Playing(second));
}

TEST_F(SdlMixerTest, LoopingWrapsThePosition) {
  auto click = mixer.Load(sounds / "click.ogg");
  SdlVoice v = mixer.Play(click, 0, true);
  // 0.07 s long: after a few passes it is still playing and inside the clip.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // 300 ms is about four passes of the click. A position that did not wrap would read near 0.3,
  // well past the clip's end.
  EXPECT_TRUE(mixer.Playing(v));
  EXPECT_LT(mixer.Position(v), click->length());
}

}  // namespace
}  // namespace pourly
