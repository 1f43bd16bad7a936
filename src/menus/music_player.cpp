/*
 * Keeps one music object alive across scenes and, each frame, compares the click count and the ad
 * state with what it last acted on.
 */
#include "menus/music_player.h"

#include "ads/audio_ad_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"
#include "progress/game_settings.h"

namespace pourly {

void MusicPlayer::Describe(Describer<MusicPlayer>& d) {
  d.field("music", &MusicPlayer::music).field("click", &MusicPlayer::click);
}

void MusicPlayer::Awake() {
  // Only a kept object counts as the earlier copy. The return matters: this object has just been
  // destroyed and must not be touched again.
  for (MusicPlayer* other : Engine::current().FindObjectsOfType<MusicPlayer>())
    if (other != this && other->gameObject().isKept()) {
      DestroyImmediate(&gameObject());
      return;
    }
  // The run keeps the music on its own, not the menu it came with.
  transform().SetParent(nullptr);
  DontDestroyOnLoad(&gameObject());
  GameSettings::Apply();
  // Starting from the current count keeps clicks made before this point silent.
  clicksHeard_ = UiSystem::Get().clicks();
}

void MusicPlayer::Update() {
  const uint64_t clicks = UiSystem::Get().clicks();
  if (clicks != clicksHeard_) {
    // Several clicks within one frame play the sound once.
    clicksHeard_ = clicks;
    if (AudioSource* c = click.get()) c->Play();
  }
  AudioSource* m = music.get();
  if (!m) return;
  const AudioAdPlayer* ad = AudioAdPlayer::instance.get();
  const bool adPlays = ad && ad->adPlaying();
  // Testing the paused state makes each change happen once, and music that is not playing is left
  // alone.
  if (adPlays && m->isPlaying() && !m->isPaused())
    m->Pause();
  else if (!adPlays && m->isPaused())
    m->UnPause();
}

}  // namespace pourly
