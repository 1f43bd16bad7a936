/*
 * Works out how long an encoded sound lasts by walking its chunk, page or frame headers.
 * DetectAudioFormat picks the format from the leading bytes, and ClipLength passes the bytes to
 * the walker for that format. The integer readers at the top check no bounds, so each caller
 * compares its offset with the size first; At does its own check. Bytes that give no length end in
 * a ClipFormatError.
 */
#include "platform/audio/internal/clip_length.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pourly {
namespace {

uint32_t U8(std::string_view s, size_t i) {
  // Without the unsigned step a byte of 0x80 or more could sign-extend: 0xFF must read as 255.
  return static_cast<unsigned char>(s[i]);
}
uint32_t Le16(std::string_view s, size_t i) {
  return U8(s, i) | U8(s, i + 1) << 8;
}
uint32_t Le32(std::string_view s, size_t i) {
  return Le16(s, i) | Le16(s, i + 2) << 16;
}
uint64_t Le64(std::string_view s, size_t i) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return Le32(s, i) | uint64_t(Le32(s, i + 4)) << 32;
}
uint32_t Be32(std::string_view s, size_t i) {
  return U8(s, i) << 24 | U8(s, i + 1) << 16 | U8(s, i + 2) << 8 | U8(s, i + 3);
}
bool At(std::string_view s, size_t i, std::string_view tag) {
  // The size test comes first because substr throws when its start lies past the end.
  return s.size() >= i + tag.size() && s.substr(i, tag.size()) == tag;
}

// ---- MPEG audio frame headers ----

struct Mp3Frame {
  int version = 0;  // 1, 2 or 25 (MPEG 2.5)
  int layer = 0;    // 1..3
  int sampleRate = 0;
  int samples = 0;  // per frame
  size_t bytes = 0;
  bool mono = false;
};

// Decodes the four header bytes at i, or gives nullopt when they cannot start a frame. For
// example, FF FB 90 00 has version bits 3 (MPEG 1), layer bits 1 (layer III), bitrate index 9 (128
// kbit/s) and rate index 0 (44100 Hz). That makes 144 * 128000 / 44100 = 417 bytes holding 1152
// samples.
std::optional<Mp3Frame> ReadMp3Header(std::string_view s, size_t i) {
  if (i + 4 > s.size()) return std::nullopt;
  uint32_t h = Be32(s, i);
  if ((h >> 21) != 0x7FF) return std::nullopt;
  int versionBits = (h >> 19) & 3, layerBits = (h >> 17) & 3;
  int bitrateIndex = (h >> 12) & 15, rateIndex = (h >> 10) & 3;
  int padding = (h >> 9) & 1;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3)
    return std::nullopt;  // reserved values, or free format (no frame length to walk by)
  static constexpr int kBitrates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1 layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1 layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1 layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2/2.5 layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};  // MPEG 2/2.5 layer II, III
  static constexpr int kRates[3] = {44100, 48000, 32000};
  Mp3Frame f;
  f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  f.layer = 4 - layerBits;
  int table = f.version == 1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4);
  int bitrate = kBitrates[table][bitrateIndex] * 1000;
  // The lower versions halve or quarter the base rate: 44100 becomes 22050 for MPEG 2 and 11025
  // for MPEG 2.5.
  f.sampleRate = kRates[rateIndex] / (f.version == 1 ? 1 : f.version == 2 ? 2 : 4);
  f.mono = ((h >> 6) & 3) == 3;
  if (f.layer == 1) {
    f.samples = 384;
    f.bytes = static_cast<size_t>((12 * bitrate / f.sampleRate + padding) * 4);
  } else {
    bool half = f.layer == 3 && f.version != 1;  // 576 samples per frame
    f.samples = half ? 576 : 1152;
    f.bytes = static_cast<size_t>((half ? 72 : 144) * bitrate / f.sampleRate + padding);
  }
  return f;
}

bool SameStream(const Mp3Frame& a, const Mp3Frame& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// The frame count of a Xing/Info or VBRI header in the first frame, if any.
std::optional<uint32_t> VbrFrames(std::string_view s, size_t i, const Mp3Frame& f) {
  if (f.layer == 3) {
    // The Xing/Info tag follows the four header bytes and the side information, whose size depends
    // on version and channel mode. In an MPEG 1 stereo frame it sits at offset 4 + 32 = 36.
    size_t side = f.version == 1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    size_t x = i + 4 + side;
    // Bit 0 of the flags says that a frame count is present; without it the next field would mean
    // something else.
    if ((At(s, x, "Xing") || At(s, x, "Info")) && x + 12 <= s.size() && (Be32(s, x + 4) & 1))
      return Be32(s, x + 8);
  }
  // The VBRI tag has a fixed place, 32 bytes after the frame header, whatever the channel mode.
  size_t v = i + 36;
  if (At(s, v, "VBRI") && v + 18 <= s.size()) return Be32(s, v + 14);
  return std::nullopt;
}

// Tag sizes hold 7 bits a byte: 00 00 02 01 is 2 * 128 + 1 = 257, so the tag takes 267 bytes with
// its header. Several tags in a row are skipped. The result can lie past the end when a tag is cut
// off; the search in Mp3Length then finds no frame.
size_t SkipId3v2(std::string_view s) {
  size_t i = 0;
  while (At(s, i, "ID3") && i + 10 <= s.size()) {
    size_t size = (U8(s, i + 6) & 0x7F) << 21 | (U8(s, i + 7) & 0x7F) << 14 |
                  (U8(s, i + 8) & 0x7F) << 7 | (U8(s, i + 9) & 0x7F);
    bool footer = U8(s, i + 5) & 0x10;
    i += 10 + size + (footer ? 10 : 0);
  }
  return i;
}

}  // namespace

AudioFormat DetectAudioFormat(std::string_view s) {
  if (At(s, 0, "RIFF") && At(s, 8, "WAVE")) return AudioFormat::Wav;
  if (At(s, 0, "OggS")) return AudioFormat::Ogg;
  if (At(s, 0, "ID3") || ReadMp3Header(s, 0)) return AudioFormat::Mp3;
  return AudioFormat::Unknown;
}

double WavLength(std::string_view s) {
  if (!(At(s, 0, "RIFF") && At(s, 8, "WAVE")))
    throw ClipFormatError("not a WAV file (no RIFF/WAVE header)");
  std::optional<uint32_t> byteRate, sampleRate, factSamples;
  uint32_t format = 0;
  std::optional<uint64_t> dataBytes;
  // Chunks start at 12, after "RIFF", the file size and "WAVE"; each has a 4-byte name and a
  // 4-byte size before its body.
  for (size_t i = 12; i + 8 <= s.size();) {
    std::string_view id = s.substr(i, 4);
    uint64_t size = Le32(s, i + 4);
    size_t body = i + 8;
    uint64_t avail = s.size() - body;
    if (id == "fmt ") {
      if (size < 16 || avail < 16) throw ClipFormatError("WAV format chunk is too short");
      format = Le16(s, body);
      sampleRate = Le32(s, body + 4);
      byteRate = Le32(s, body + 8);
    } else if (id == "fact" && size >= 4 && avail >= 4) {
      factSamples = Le32(s, body);
    } else if (id == "data") {
      dataBytes = std::min(size, avail);  // a cut-off file plays what it has
      // Chunks after the data are not looked at, so the format and fact chunks count only when
      // they come before it.
      break;
    }
    // Must come before the advance, which would otherwise step past the end.
    if (size > avail) break;
    // Chunk bodies are padded to an even length: a size of 5 moves on by 6.
    i = body + static_cast<size_t>(size) + (size & 1);
  }
  if (!byteRate) throw ClipFormatError("WAV file has no format chunk");
  if (!dataBytes) throw ClipFormatError("WAV file has no data chunk");
  if (format != 1 && factSamples && sampleRate && *sampleRate > 0)
    return static_cast<double>(*factSamples) / *sampleRate;
  if (*byteRate == 0) throw ClipFormatError("WAV format chunk gives 0 bytes per second");
  // For example, 441000 data bytes at 176400 bytes per second last 2.5 seconds.
  return static_cast<double>(*dataBytes) / *byteRate;
}

double OggLength(std::string_view s) {
  if (!At(s, 0, "OggS")) throw ClipFormatError("not an Ogg file (no OggS page)");
  uint32_t serial = 0;
  double rate = 0;
  uint64_t preSkip = 0;
  std::optional<uint64_t> lastGranule;
  bool first = true;
  for (size_t i = 0; i + 27 <= s.size() && At(s, i, "OggS");) {
    size_t segments = U8(s, i + 26);
    if (i + 27 + segments > s.size()) break;
    size_t body = i + 27 + segments, bodySize = 0;
    // A page does not store its body size; it is the sum of the segment table's entries.
    for (size_t k = 0; k < segments; ++k) bodySize += U8(s, i + 27 + k);
    if (body + bodySize > s.size()) break;  // a cut-off last page
    uint64_t granule = Le64(s, i + 6);
    uint32_t pageSerial = Le32(s, i + 14);
    if (first) {
      // The first page fixes the stream to measure, and its packet must be a Vorbis or Opus
      // header, which gives the units of the granule positions.
      serial = pageSerial;
      std::string_view packet = s.substr(body, bodySize);
      if (packet.size() >= 16 && U8(packet, 0) == 1 && At(packet, 1, "vorbis")) {
        rate = Le32(packet, 12);
      } else if (packet.size() >= 12 && At(packet, 0, "OpusHead")) {
        rate = 48000;  // Opus granules always count 48 kHz samples
        preSkip = Le16(packet, 10);
      } else {
        throw ClipFormatError("Ogg stream is neither Vorbis nor Opus");
      }
      first = false;
    } else if (pageSerial == serial && granule != ~uint64_t{0}) {
      // Pages of other streams are passed over. An all-ones granule marks a page on which no
      // packet ends, so it must not replace the last real position.
      lastGranule = granule;
    }
    i = body + bodySize;
  }
  if (rate <= 0) throw ClipFormatError("Ogg Vorbis header gives a sample rate of 0");
  if (!lastGranule) throw ClipFormatError("Ogg stream has no audio pages");
  // The comparison keeps the unsigned subtraction from wrapping. For Opus, a last granule of 48312
  // with a pre-skip of 312 gives 48000 / 48000 = 1 second.
  return static_cast<double>(*lastGranule > preSkip ? *lastGranule - preSkip : 0) / rate;
}

double Mp3Length(std::string_view s) {
  size_t i = SkipId3v2(s);
  // The first frame is a header whose successor is also one (or that ends the
  // data): a stray 0xFFE in a tag or junk is not taken for audio.
  std::optional<Mp3Frame> firstFrame;
  for (; i + 4 <= s.size(); ++i) {
    auto f = ReadMp3Header(s, i);
    if (!f) continue;
    size_t next = i + f->bytes;
    auto g = ReadMp3Header(s, next);
    if (next == s.size() || (g && SameStream(*f, *g))) {
      firstFrame = f;
      break;
    }
  }
  if (!firstFrame) throw ClipFormatError("no MPEG audio frames found");
  // A stored frame count spares the walk: 1000 frames of 1152 samples at 44100 Hz last about 26.12
  // seconds.
  if (auto frames = VbrFrames(s, i, *firstFrame))
    return static_cast<double>(*frames) * firstFrame->samples / firstFrame->sampleRate;

  uint64_t samples = 0;
  while (i + 4 <= s.size()) {
    if (At(s, i, "TAG")) break;  // ID3v1 at the end
    auto f = ReadMp3Header(s, i);
    if (!f || !SameStream(*f, *firstFrame)) {
      ++i;  // damaged bytes between frames: look for the next header
      continue;
    }
    if (i + f->bytes > s.size()) break;  // a cut-off last frame is not heard
    samples += static_cast<uint64_t>(f->samples);
    i += f->bytes;
  }
  return static_cast<double>(samples) / firstFrame->sampleRate;
}

double ClipLength(AudioFormat format, std::string_view bytes) {
  switch (format) {
    case AudioFormat::Wav:
      return WavLength(bytes);
    case AudioFormat::Ogg:
      return OggLength(bytes);
    case AudioFormat::Mp3:
      return Mp3Length(bytes);
    default:
      throw ClipFormatError(bytes.empty() ? "no bytes" : "not a WAV, Ogg or MP3 file");
  }
}

}  // namespace pourly
