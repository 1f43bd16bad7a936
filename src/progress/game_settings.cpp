/*
 * Reads and writes the two switches in the player's store and turns them into channel mutes. Each
 * setter stores first and then calls Apply, which reads the store back, so the channels follow
 * what was stored.
 */
#include "progress/game_settings.h"

#include "platform/audio/audio_system.h"
#include "platform/store/player_prefs.h"

namespace pourly {

bool GameSettings::soundOn() {
  return PlayerPrefs::GetInt(kSoundKey, 1) != 0;
}
bool GameSettings::musicOn() {
  return PlayerPrefs::GetInt(kMusicKey, 1) != 0;
}

void GameSettings::SetSound(bool on) {
  PlayerPrefs::SetInt(kSoundKey, on ? 1 : 0);
  Apply();
}
void GameSettings::SetMusic(bool on) {
  PlayerPrefs::SetInt(kMusicKey, on ? 1 : 0);
  Apply();
}

void GameSettings::Apply() {
  // With no engine there are no channels to mute; a stored switch then takes effect at the next
  // Apply.
  if (!Engine::exists()) return;
  AudioSystem& audio = AudioSystem::Get();
  audio.SetChannelMuted(kSoundChannel, !soundOn());
  audio.SetChannelMuted(kMusicChannel, !musicOn());
}

}  // namespace pourly
