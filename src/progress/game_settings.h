#pragma once
// The player's sound and music switches, kept in the store next to the progress under the
// "settings." prefix: "settings.sound" and "settings.music", 1 on (the default) or 0 off.
// Applying them mutes the engine's "sound" and "music" audio channels; ads play on their own
// channel, which neither switch touches.
#include <string_view>

namespace pourly {

class GameSettings {
 public:
  static constexpr std::string_view kSoundKey = "settings.sound";
  static constexpr std::string_view kMusicKey = "settings.music";
  static constexpr const char* kSoundChannel = "sound";
  static constexpr const char* kMusicChannel = "music";

  static bool soundOn();
  static bool musicOn();
  // Store the switch and apply it at once.
  static void SetSound(bool on);
  static void SetMusic(bool on);
  // Mutes the running engine's channels as the store says.
  static void Apply();
};

}  // namespace pourly
