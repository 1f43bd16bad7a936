#include "platform/audio/internal/clip_length.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

class ClipLengthTest : public ::testing::Test {
 protected:
  ClipLengthTest() { Log::SetEcho(false); }
  ~ClipLengthTest() override { Log::SetEcho(true); }
};

std::string ReadSound(const std::string& name) {
  std::ifstream in(std::string(POURLY_ASSETS_DIR) + "/sounds/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

// 16-bit PCM: `rate` frames a second of `channels` channels, `dataBytes` of silence,
// with an odd-sized chunk before the data to check padding.
std::string Wav(uint32_t rate, uint16_t channels, uint32_t dataBytes, uint32_t declared = 0) {
  std::string s = "RIFF";
  Put32(s, 0);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, channels);
  Put32(s, rate);
  Put32(s, rate * channels * 2);
  Put16(s, static_cast<uint16_t>(channels * 2));
  Put16(s, 16);
  s += "LIST";
  Put32(s, 3);
  s += "abc";
  s += '\0';  // pad byte
  s += "data";
  Put32(s, declared ? declared : dataBytes);
  s.append(dataBytes, '\0');
  return s;
}

// MPEG 1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417-byte frames of 1152 samples.
std::string Mp3Frames(int frames) {
  std::string frame("\xFF\xFB\x90\x00", 4);
  frame.resize(417, '\0');
  std::string s;
  for (int i = 0; i < frames; ++i) s += frame;
  return s;
}

// The same stream opened by a Xing header that declares `frames` frames.
std::string XingMp3(uint32_t frames, int actual) {
  std::string first("\xFF\xFB\x90\x00", 4);
  first.append(32, '\0');  // side information of a stereo MPEG 1 frame
  first += "Xing";
  first += std::string("\x00\x00\x00\x01", 4);
  for (int i = 3; i >= 0; --i) first += static_cast<char>((frames >> (8 * i)) & 0xFF);
  first.resize(417, '\0');
  return first + Mp3Frames(actual);
}

TEST_F(ClipLengthTest, TheShippedSoundsMeasureTheirLengths) {
  struct Case {
    const char* file;
    AudioFormat format;
    double seconds;
  };
  const Case cases[] = {{"ad.mp3", AudioFormat::Mp3, 6.06},
                        {"win.ogg", AudioFormat::Ogg, 1.5},
                        {"click.ogg", AudioFormat::Ogg, 0.07},
                        {"pour.ogg", AudioFormat::Ogg, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = ReadSound(c.file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(DetectAudioFormat(bytes), c.format);
    EXPECT_NEAR(ClipLength(c.format, bytes), c.seconds, 0.03);
  }
}

TEST_F(ClipLengthTest, WavLengthIsTheDataOverTheByteRate) {
  EXPECT_DOUBLE_EQ(WavLength(Wav(22050, 1, 44100)), 1.0);
  EXPECT_DOUBLE_EQ(WavLength(Wav(44100, 2, 44100)), 0.25);
  // A cut-off file (or one written while streaming) plays what is there.
  EXPECT_DOUBLE_EQ(WavLength(Wav(22050, 1, 22050, 0xFFFFFFFF)), 0.5);
}

TEST_F(ClipLengthTest, Mp3LengthCountsFramesOrTrustsAVbrHeader) {
  EXPECT_NEAR(Mp3Length(Mp3Frames(100)), 100 * 1152 / 44100.0, 1e-9);
  // After an ID3v2 tag whose bytes look like a frame header.
  std::string tag =
      std::string("ID3\x03\x00\x00\x00\x00\x00\x08", 10) + std::string("\xFF\xFB\x90\x00zzzz", 8);
  EXPECT_NEAR(Mp3Length(tag + Mp3Frames(10)), 10 * 1152 / 44100.0, 1e-9);
  // Junk between frames is skipped; an ID3v1 tag ends the audio.
  std::string damaged = Mp3Frames(5) + "junk" + Mp3Frames(5) + "TAG" + std::string(125, 'x');
  EXPECT_NEAR(Mp3Length(damaged), 10 * 1152 / 44100.0, 1e-9);
  EXPECT_NEAR(Mp3Length(XingMp3(500, 3)), 500 * 1152 / 44100.0, 1e-9);
  // A cut-off last frame is not counted.
  EXPECT_NEAR(Mp3Length(Mp3Frames(4).substr(0, 417 * 4 - 100)), 3 * 1152 / 44100.0, 1e-9);
}

TEST_F(ClipLengthTest, BadBytesSaySoAndGiveSilentClips) {
  std::mt19937 rng(7);
  std::string noise(4000, '\0');
  for (char& c : noise) c = static_cast<char>(rng() & 0xFF);
  // Never anything that reads as two MPEG frames in a row.
  for (size_t i = 0; i + 1 < noise.size(); ++i)
    if (static_cast<unsigned char>(noise[i]) == 0xFF) noise[i] = 0;
  const std::string cases[] = {"",
                               "<html><body>404 Not Found</body></html>",
                               noise,
                               "RIFF\x10\x00\x00\x00WAVEfmt ",
                               std::string("RIFF\0\0\0\0WAVEdata\4\0\0\0abcd", 20),
                               "OggS\x00\x02garbage",
                               std::string("ID3\x03\x00\x00\x00\x00\x7f\x7f", 10),
                               std::string("\xFF\xFB\x90\x00", 4) + "short"};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 20));
    // As a download, and as a file whose own signature picks the reader.
    auto file = ProcessTempDir() / "bad_sound.wav";
    std::ofstream(file, std::ios::binary) << bytes;
    for (auto clip :
         {AudioClip::FromMp3Bytes(bytes, "ad-download.mp3"), AudioClip::FromFile(file)}) {
      LogCapture log;
      EXPECT_EQ(clip->length(), 0);
      EXPECT_FALSE(clip->valid());
      EXPECT_EQ(clip->length(), 0);  // measured once, logged once
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
      EXPECT_NE(log.lines()[0].text.find(clip->name()), std::string::npos) << log.lines()[0].text;
    }
  }
  // The WAV and Ogg readers refuse each other's bytes with a reason.
  EXPECT_THROW(WavLength(ReadSound("win.ogg")), ClipFormatError);
  EXPECT_THROW(OggLength(Wav(8000, 1, 8000)), ClipFormatError);
  EXPECT_THROW(ClipLength(AudioFormat::Unknown, "abc"), ClipFormatError);
}

TEST_F(ClipLengthTest, ClipsFromBytesAndFilesAreMeasuredOnFirstUse) {
  auto fromBytes = AudioClip::FromMp3Bytes(ReadSound("ad.mp3"));
  EXPECT_NEAR(fromBytes->length(), 6.06, 0.03);
  EXPECT_EQ(fromBytes->format(), AudioFormat::Mp3);

  auto file = AudioClip::FromFile(std::string(POURLY_ASSETS_DIR) + "/sounds/win.ogg");
  EXPECT_EQ(file->name(), "win.ogg");
  EXPECT_NEAR(file->length(), 1.5, 0.03);
  EXPECT_TRUE(file->valid());

  LogCapture log;
  auto missing = AudioClip::FromFile("/nonexistent/sound.wav");
  EXPECT_EQ(missing->length(), 0);
  EXPECT_TRUE(log.containsPart("sound.wav"));
}

}  // namespace
}  // namespace pourly
