/*
 * Pauses and resumes the level around a panel whose active flag is itself the open or closed
 * state. Pause stops the engine's time, silences the running effects and remembers them in held_;
 * Resume undoes exactly that. The toggles change the stored settings and then redraw both labels
 * from them.
 */
#include "menus/pause_panel.h"

#include "ads/audio_ad_player.h"
#include "ads/setup_for_merging_ap.h"
#include "platform/audio/audio_source.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "progress/game_settings.h"

namespace pourly {
namespace {

// Covers both the ad panel and a playing audio ad; either one keeps Escape from opening the pause.
bool AdOnScreen() {
  const AudioAdPlayer* player = AudioAdPlayer::instance.get();
  return AdPanelShown() || (player && player->adPlaying());
}

const char* OnOff(bool on) {
  return on ? "On" : "Off";
}

}  // namespace

void PausePanel::Describe(Describer<PausePanel>& d) {
  d.field("panel", &PausePanel::panel)
      .field("soundLabel", &PausePanel::soundLabel)
      .field("musicLabel", &PausePanel::musicLabel)
      .op("Pause", &PausePanel::Pause)
      .op("Resume", &PausePanel::Resume)
      .op("ToggleSound", &PausePanel::ToggleSound)
      .op("ToggleMusic", &PausePanel::ToggleMusic);
}

void PausePanel::Awake() {
  GameSettings::Apply();
  if (GameObject* p = panel.get()) p->SetActive(false);
}

bool PausePanel::shown() const {
  const GameObject* p = panel.get();
  return p && p->activeSelf();
}

void PausePanel::Update() {
  // The open panel is tested first, so Escape can close it even if an ad has come up meanwhile.
  if (!Input::keyPressed(Key::Escape)) return;
  if (shown())
    Resume();
  else if (!AdOnScreen())
    Pause();
}

void PausePanel::Pause() {
  // A second pause would clear held_ and then pass over the effects already paused, so Resume
  // could no longer wake them.
  if (shown()) return;
  Time::SetPaused(true);
  held_.clear();
  // Effects that something else had already paused are not taken into held_, so Resume does not
  // start them. Music is on another channel and plays on.
  for (AudioSource* s : Engine::current().FindObjectsOfType<AudioSource>())
    if (s->channel == GameSettings::kSoundChannel && s->isPlaying() && !s->isPaused()) {
      s->Pause();
      held_.emplace_back(s);
    }
  ShowSwitches();
  if (GameObject* p = panel.get()) p->SetActive(true);
}

void PausePanel::Resume() {
  if (GameObject* p = panel.get()) p->SetActive(false);
  Time::SetPaused(false);
  // A source that is gone by now yields null and is skipped.
  for (Ref<AudioSource>& s : held_)
    if (AudioSource* source = s.get()) source->UnPause();
  held_.clear();
}

void PausePanel::ToggleSound() {
  GameSettings::SetSound(!GameSettings::soundOn());
  ShowSwitches();
}

void PausePanel::ToggleMusic() {
  GameSettings::SetMusic(!GameSettings::musicOn());
  ShowSwitches();
}

void PausePanel::ShowSwitches() {
  if (Text* t = soundLabel.get()) t->text = std::string("Sound: ") + OnOff(GameSettings::soundOn());
  if (Text* t = musicLabel.get()) t->text = std::string("Music: ") + OnOff(GameSettings::musicOn());
}

}  // namespace pourly
