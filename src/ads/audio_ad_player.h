#pragma once
// Plays an audio ad from a VAST document: finds the MP3 in it by a plain text search,
// downloads it, plays it on the ad audio source and counts it as heard only while the media
// volume is loud enough. Each stage is announced through six class-wide events, on which the
// ad controllers freeze and resume the game and hand out rewards. The most recently created
// player is `instance`; it belongs to its scene.
#include <string>

#include "backend/my_event.h"
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pourly {

template <class T>
class Describer;

class AudioAdPlayer : public Behaviour {
 public:
  static void Describe(Describer<AudioAdPlayer>& d);

  // Plays the ad; its object is activated when the ad starts (the source plays when
  // activated) and deactivated when it ends.
  Ref<AudioSource> adAudioSource;
  // Whole seconds left.
  Ref<Text> seconds;
  // Filled by the ad's progress; its parent is hidden in the ad's last second.
  Ref<Image> progress;
  // True: the fill grows with the time heard; false: it shrinks with the time left.
  bool progressFill = false;
  Ref<Image> banner;
  // Shown while an ad plays; the level ignores drawing while it is shown.
  Ref<GameObject> audioAdPanel;
  Ref<GameObject> skipAdPanel;

  static inline MyEvent OnAdLoading;
  static inline MyEvent OnAdLoaded;
  static inline MyEvent OnAdFailedToLoad;
  static inline MyEvent OnAdStart;
  static inline MyEvent OnAdComplete;
  static inline MyEvent OnAdSkip;

  static Ref<AudioAdPlayer> instance;

  // Lowest media volume, as a fraction of the maximum, at which the ad is heard.
  float minVolumePercentage = 0.3f;
  // Shown while the media volume is too low.
  Ref<GameObject> LowVolumeWarning;

  // No instance and no listeners on the six events, as at the start of a run. Registered with
  // ClassWideState: ClassWideState::ResetAll runs it with the others.
  static void ResetClassWideState();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Real seconds an ad may stand without its playback moving on (waiting for its sound, or
  // stopped by the platform) while the game is shown, before it ends as failed. A pause for
  // low volume is the player's to end and does not count.
  static constexpr double kStallSeconds = 5;

  void OnApplicationPause(bool paused) override { appPaused = paused; }

  // Finds the MP3 in the full text of a VAST answer, downloads it and plays it. The player
  // holds one ad at a time: a document handed over while an ad is under way is refused.
  void PlayAudioFromVASTTagXML(const std::string& _xml);
  // Ends the current ad without completing it (for a skip control).
  void SkipRewardAd();

  bool adPlaying() const { return isAdPlaying; }
  // An ad was handed over and has not ended yet (loading, downloading or playing).
  bool adUnderWay() const { return adsUnderWay > 0; }

 private:
  std::string ReadMP3Source(const std::string& _xml);
  Routine DownloadAndPlay(std::string url);
  Routine PlayRewardAd();
  Routine WaitForAudioFinish();
  Routine CheckSystemVolume();
  void ResetAudioAd();

  // The ad audio source; throws std::logic_error when the scene gave none.
  AudioSource& AdSource() const;
  void FailToLoad();
  void SetAudioObjectActive(bool active);
  // The media volume, or full volume when the device cannot tell (logged once): an ad must
  // not hold a frozen game for ever because the volume is unknown.
  float MediaVolume();
  void EndAd();
  // One frame of the stall watch; true once the ad has stood still too long.
  bool Stalled(float position);

  bool isAdPlaying = false;
  float adPlayTime = 0;
  RoutineHandle csvRoutine;
  RoutineHandle playRoutine;
  RoutineHandle timerRoutine;
  int adsUnderWay = 0;  // documents handed over whose ad has not ended
  bool volumeUnknownLogged = false;
  bool heldForVolume = false;  // the volume watch holds the ad until the volume is raised
  bool appPaused = false;
  bool stalled = false;
  float lastPosition = -1;
  double stillFor = 0;  // real seconds the playback has not moved on
};

}  // namespace pourly
