#pragma once
// Lengths of encoded sounds from their headers alone, without decoding. Each
// throws ClipFormatError saying what is wrong with the bytes.
#include <stdexcept>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace pourly {

struct ClipFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// From the bytes' signature: "RIFF....WAVE", "OggS", "ID3" or an MPEG frame sync.
AudioFormat DetectAudioFormat(std::string_view bytes);

// PCM and other WAV: the data chunk's size over the format's byte rate.
double WavLength(std::string_view bytes);
// Ogg Vorbis: the last page's granule position over the sample rate.
double OggLength(std::string_view bytes);
// MPEG 1/2/2.5 layer I-III: the frames' samples summed, after any ID3v2 tag;
// a Xing/Info or VBRI header's frame count is used when present.
double Mp3Length(std::string_view bytes);

double ClipLength(AudioFormat format, std::string_view bytes);

}  // namespace pourly
