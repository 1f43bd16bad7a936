/*
 * Measures a sound lazily: the length, format, bytes and validity getters all go through Load,
 * which works once and keeps its results in mutable fields. A clip made from a file is read and
 * its format detected there. A downloaded clip arrives with its bytes and format already set, so
 * only its length remains to be found.
 */
#include "platform/audio/audio_clip.h"

#include <fstream>
#include <sstream>

#include "platform/audio/internal/clip_length.h"
#include "platform/core/log.h"

namespace pourly {

AudioClip::AudioClip(std::string name, std::filesystem::path file, std::string bytes, bool loaded)
    : name_(std::move(name)), file_(std::move(file)), bytes_(std::move(bytes)), loaded_(loaded) {}

std::shared_ptr<AudioClip> AudioClip::FromFile(std::filesystem::path file) {
  // Taken before the path is moved from in the next statement.
  std::string name = file.filename().string();
  return std::make_shared<AudioClip>(std::move(name), std::move(file), std::string{}, false);
}

std::shared_ptr<AudioClip> AudioClip::FromMp3Bytes(std::string bytes, std::string name) {
  auto clip =
      std::make_shared<AudioClip>(std::move(name), std::filesystem::path{}, std::move(bytes), true);
  clip->format_ = AudioFormat::Mp3;  // what the download was asked for, whatever came back
  return clip;
}

// The first use reads and measures the clip; a failure is logged once and
// leaves a silent clip of length 0.
void AudioClip::Load() const {
  if (parsed_) return;
  // Set before the work, so a failed read or parse is neither tried nor logged again by later
  // calls.
  parsed_ = true;
  if (!loaded_) {
    loaded_ = true;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
      Log::Error("audio clip " + name_ + ": cannot read " + file_.string());
      return;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes_ = std::move(buffer).str();
    format_ = DetectAudioFormat(bytes_);
  }
  try {
    length_ = ClipLength(format_, bytes_);
    // Reached only when ClipLength did not throw, so an unreadable file or unparsed bytes leave
    // this false.
    valid_ = true;
  } catch (const ClipFormatError& e) {
    length_ = 0;
    Log::Error("audio clip " + name_ + ": " + e.what());
  }
}

double AudioClip::length() const {
  Load();
  return length_;
}

AudioFormat AudioClip::format() const {
  Load();
  return format_;
}

const std::string& AudioClip::bytes() const {
  Load();
  return bytes_;
}

bool AudioClip::valid() const {
  Load();
  return valid_;
}

}  // namespace pourly
