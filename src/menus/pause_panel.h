#pragma once
// The level's pause: Escape (or the pause button) stands the level still and shows the panel
// with resume, restart, level select and the sound and music switches; Escape again, or
// resume, goes back to the level. The pause is the engine's own (Time::SetPaused), apart from
// the time scale the ads set, so an ad that ends while the panel is open does not start the
// level again, and resuming during an ad leaves the ad's stop in place. Escape does nothing
// while the hint question or an ad is on the screen.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

template <class T>
class Describer;
class AudioSource;
class Text;

class PausePanel : public Behaviour {
 public:
  static void Describe(Describer<PausePanel>& d);

  Ref<GameObject> panel;
  Ref<Text> soundLabel;
  Ref<Text> musicLabel;

  void Awake() override;
  void Update() override;

  void Pause();
  void Resume();
  void ToggleSound();
  void ToggleMusic();
  bool shown() const;

 private:
  void ShowSwitches();

  // Effects that were playing when the pause began, silent until it ends. A restart or the
  // level select leaves through a scene load, which ends the pause and these sounds with it.
  std::vector<Ref<AudioSource>> held_;
};

}  // namespace pourly
