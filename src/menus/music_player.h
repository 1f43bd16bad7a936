#pragma once
// The game's music and its button clicks, from the main menu on: the first copy survives
// scene loads and a later one (the main menu shown again) goes at once. The music loops on the
// "music" channel at its own volume and rests while an audio ad plays; every button the
// pointer clicks plays the click on the "sound" channel. It applies the stored sound and
// music switches when it wakes.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

template <class T>
class Describer;
class AudioSource;

class MusicPlayer : public Behaviour {
 public:
  static void Describe(Describer<MusicPlayer>& d);

  Ref<AudioSource> music;
  Ref<AudioSource> click;

  void Awake() override;
  void Update() override;

 private:
  uint64_t clicksHeard_ = 0;
};

}  // namespace pourly
