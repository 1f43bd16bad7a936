#pragma once
// A sound: the encoded bytes of a WAV, OGG (Vorbis) or MP3 file, read from a
// file on first use or handed over from a download. Its length comes from the
// file's own headers (WAV header, Ogg granule positions, MP3 frame headers);
// bytes that do not parse give a length of 0 and one logged error naming the
// clip, never a crash. Clips are shared: a source holds a shared_ptr.
#include <filesystem>
#include <memory>
#include <string>

namespace pourly {

enum class AudioFormat { Unknown, Wav, Ogg, Mp3 };

class AudioClip {
 public:
  // Reads nothing until the bytes or the length are asked for.
  static std::shared_ptr<AudioClip> FromFile(std::filesystem::path file);
  // The body of a downloaded MPEG audio clip.
  static std::shared_ptr<AudioClip> FromMp3Bytes(std::string bytes,
                                                 std::string name = "download.mp3");

  const std::string& name() const { return name_; }
  // Empty for a clip made from bytes.
  const std::filesystem::path& file() const { return file_; }

  // Seconds; 0 when the bytes are missing or not a sound this reads.
  double length() const;
  AudioFormat format() const;
  // The whole encoded file (empty when it could not be read).
  const std::string& bytes() const;
  // The bytes were read and their length found.
  bool valid() const;

  // A slot where the playing backend keeps its decoded form of this clip
  // (the SDL backend: its mixer chunk), made on the clip's first play.
  std::shared_ptr<void>& backendData() const { return backendData_; }

  AudioClip(std::string name, std::filesystem::path file, std::string bytes, bool loaded);

 private:
  void Load() const;

  std::string name_;
  std::filesystem::path file_;
  mutable std::string bytes_;
  mutable bool loaded_ = false;  // the bytes are in hand
  mutable bool parsed_ = false;
  mutable bool valid_ = false;
  mutable double length_ = 0;
  mutable AudioFormat format_ = AudioFormat::Unknown;
  mutable std::shared_ptr<void> backendData_;
};

}  // namespace pourly
