/*
 * Takes one VAST document at a time through search, download and playback, and raises a class-wide
 * event at each stage. PlayAudioFromVASTTagXML starts DownloadAndPlay, which starts PlayRewardAd;
 * that one waits on WaitForAudioFinish, which in turn runs CheckSystemVolume beside it. The last
 * two share adPlayTime and heldForVolume, while stalled tells PlayRewardAd how the wait ended. The
 * game is frozen during playback, so waits use real time. An accepted document raises adsUnderWay
 * and must leave through EndAd before its final event goes out.
 */
#include "ads/audio_ad_player.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "ads/ad_activity.h"
#include "ads/os_audio_manager.h"
#include "ads/vast_text.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/class_wide.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/net/web_request.h"

namespace pourly {
namespace {

// The shortest text that reads back as the same float ("6", "0.5", "13.0612").
std::string Decimal(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the string is built from the written range.
  return error == std::errc{} ? std::string(buffer, end) : std::string("NaN");
}

void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* go = object.get()) go->SetActive(active);
}

}  // namespace

Ref<AudioAdPlayer> AudioAdPlayer::instance;
namespace {
[[maybe_unused]] const bool kClassWide =
    ClassWideState::Register(&AudioAdPlayer::ResetClassWideState);
}  // namespace

void AudioAdPlayer::Describe(Describer<AudioAdPlayer>& d) {
  d.field("adAudioSource", &AudioAdPlayer::adAudioSource)
      .field("seconds", &AudioAdPlayer::seconds)
      .field("progress", &AudioAdPlayer::progress)
      .field("progressFill", &AudioAdPlayer::progressFill)
      .field("banner", &AudioAdPlayer::banner)
      .field("audioAdPanel", &AudioAdPlayer::audioAdPanel)
      .field("skipAdPanel", &AudioAdPlayer::skipAdPanel)
      .field("minVolumePercentage", &AudioAdPlayer::minVolumePercentage)
      .field("LowVolumeWarning", &AudioAdPlayer::LowVolumeWarning)
      .op("SkipRewardAd", &AudioAdPlayer::SkipRewardAd);
}

void AudioAdPlayer::ResetClassWideState() {
  instance = nullptr;
  for (MyEvent* e :
       {&OnAdLoading, &OnAdLoaded, &OnAdFailedToLoad, &OnAdStart, &OnAdComplete, &OnAdSkip})
    e->RemoveAllListeners();
}

void AudioAdPlayer::Awake() {
  Log::Info("vo_adplay in " + gameObject().name());
  instance = this;
  ResetAudioAd();
}

// A player that goes with its scene takes its unfinished ads along; the controllers hear of
// it as of a skip, so the game does not stay frozen.
void AudioAdPlayer::OnDestroy() {
  // An idle player leaves silently; a skip event from it would set the time scale to 1 for no ad.
  if (adsUnderWay == 0) return;
  while (adsUnderWay > 0) EndAd();
  isAdPlaying = false;
  OnAdSkip.Raise();
}

void AudioAdPlayer::EndAd() {
  if (adsUnderWay <= 0) return;
  --adsUnderWay;
  AdActivity::Current().End();
}

void AudioAdPlayer::FailToLoad() {
  AdActivity::Current().Failed();
  // Released before the event, so that listeners already see adUnderWay() as false.
  EndAd();
  OnAdFailedToLoad.Raise();
}

void AudioAdPlayer::PlayAudioFromVASTTagXML(const std::string& _xml) {
  // A second clip would take the first one's voice and leave both unfinished.
  if (adsUnderWay > 0) {
    Log::Error("zu: an ad is under way; the new one is refused");
    return;
  }
  ++adsUnderWay;
  // This is the player's own Begin, closed by EndAd; the controller closes the request's Begin
  // separately after this call.
  AdActivity::Current().Begin();
  bool failed = false;
  try {
    OnAdLoading.Raise();
    const std::string url = ReadMP3Source(_xml);
    Log::Info("zu: audio url: " + url);
    if (url.empty())
      failed = true;
    else
      StartRoutine(DownloadAndPlay(url));
  } catch (const std::exception&) {
    failed = true;
  }
  // Kept outside the try block, so an exception from a failure listener is not caught there and
  // cannot make the same ad fail twice.
  if (failed) FailToLoad();
}

std::string AudioAdPlayer::ReadMP3Source(const std::string& _xml) {
  // The first pieces show what the answer was; a huge one would bury the log in lines.
  constexpr int kLoggedPieces = 20;
  int pieces = 0;
  std::string url = ad_text::FindMp3Url(_xml, [&](std::string_view piece) {
    if (++pieces <= kLoggedPieces) Log::Info("zu: invalid _xml: " + Log::Excerpt(piece));
  });
  // With 25 pieces, 20 are logged one by one and this line reports the other 5.
  if (pieces > kLoggedPieces) {
    Log::Info("zu: invalid _xml: " + std::to_string(pieces - kLoggedPieces) +
              " more pieces not logged");
  }
  return url;
}

Routine AudioAdPlayer::DownloadAndPlay(std::string url) {
  WebRequest request = WebRequest::GetAudioClip(url);
  co_await request;
  std::string error;
  if (request.isNetworkError() || request.isHttpError()) {
    error = request.error();
  } else {
    auto clip = AudioClip::FromMp3Bytes(request.bytes());
    // A body that is no sound would never start playing and would keep the game frozen.
    if (!clip->valid() || clip->length() <= 0) {
      error = "the download from " + url + " is not a playable MP3";
    } else {
      AdSource().SetClip(std::move(clip));
      Log::Info("zu: on ad loaded");
      OnAdLoaded.Raise();
      // The handle is what SkipRewardAd stops later; this routine is finished once playback has
      // its own.
      playRoutine = StartRoutine(PlayRewardAd());
      co_return;
    }
  }
  Log::Error("Error: " + error);
  Time::SetTimeScale(1);
  FailToLoad();
  ResetAudioAd();
}

// Runs regular and reward ads alike. It leaves the timing to the timer routine and afterwards
// reads stalled to choose between failure and completion.
Routine AudioAdPlayer::PlayRewardAd() {
  Log::Info("zu: on ad start: " + Decimal(AdSource().clipLength()));
  AdActivity::Current().Started();
  OnAdStart.Raise();
  // The panel tells the player why the game stands still and how much of the ad is left.
  SetActive(audioAdPanel, true);
  // WaitForAudioFinish hides this parent near the end of an ad, so it has to be shown again for
  // the next one.
  if (Image* image = progress.get())
    if (Transform* parent = image->transform().parent()) parent->gameObject().SetActive(true);
  SetAudioObjectActive(true);
  isAdPlaying = true;
  // Cleared before the timer starts, or a stall of the previous ad would fail this one.
  stalled = false;
  timerRoutine = StartRoutine(WaitForAudioFinish());
  while (timerRoutine.running()) co_await NextFrame{};
  SetAudioObjectActive(false);
  isAdPlaying = false;
  if (stalled) {
    FailToLoad();
    ResetAudioAd();
    co_return;
  }
  Log::Info("zu: on ad complete");
  AdActivity::Current().Completed();
  // The ad is counted and released before the event, so listeners find the player free for another
  // document.
  EndAd();
  OnAdComplete.Raise();
  ResetAudioAd();
}

// A platform fault (no sound device, a voice taken away, audio a page may not start) would
// otherwise hold the frozen game for ever.
bool AudioAdPlayer::Stalled(float position) {
  // Any progress, a low-volume hold or a paused app restarts the count. Otherwise real frame time
  // adds up: at 0.1 s a frame, about 50 still frames reach the 5 s limit.
  if (position > lastPosition || heldForVolume || appPaused) {
    stillFor = 0;
  } else {
    stillFor += Time::unscaledDeltaTime();
  }
  // Keeps the furthest position, so a playback that jumps back from 4 s to 0 counts as still until
  // it passes 4 s again.
  lastPosition = std::fmax(lastPosition, position);
  if (stillFor < kStallSeconds) return false;
  Log::Error("zu: the ad has not played on for " + Decimal(static_cast<float>(kStallSeconds)) +
             " s; it ends as failed");
  stalled = true;
  return true;
}

Routine AudioAdPlayer::WaitForAudioFinish() {
  heldForVolume = false;
  lastPosition = -1;
  stillFor = 0;
  while (!AdSource().isPlaying()) {
    // The position passed equals the starting lastPosition, so each frame of waiting for sound
    // counts as still. The first real position, 0 or more, exceeds -1 and restarts the count.
    if (Stalled(-1)) co_return;
    co_await NextFrame{};
  }
  // One volume watch at a time; two would both pause and resume the source.
  csvRoutine.Stop();
  csvRoutine = StartRoutine(CheckSystemVolume());
  for (;;) {
    if (Stalled(AdSource().time())) {
      csvRoutine.Stop();
      csvRoutine = {};
      co_return;
    }
    const float clipLength = AdSource().clipLength();
    Log::Info("ad timer: adPlayTime=" + Decimal(adPlayTime) +
              ", clipLength=" + Decimal(clipLength));
    // Ends on the furthest position heard, which a position falling back cannot undo. A 13 s clip
    // gets here at 12 s and closes one real second later; a clip shorter than 1 s gets here on the
    // first check.
    if (adPlayTime >= clipLength - 1) {
      if (Image* image = progress.get())
        if (Transform* parent = image->transform().parent()) parent->gameObject().SetActive(false);
      Log::Info("adplay: 1 more seconds");
      co_await RealSeconds{1};
      Log::Info("adplay: closing now");
      csvRoutine.Stop();
      csvRoutine = {};
      Log::Info("adplay: returning to rest closure");
      co_return;
    }
    co_await NextFrame{};
  }
}

Routine AudioAdPlayer::CheckSystemVolume() {
  // Starts from the new clip's position, so the time heard of an earlier ad does not count towards
  // this one.
  adPlayTime = AdSource().time();
  for (;;) {
    AudioSource& source = AdSource();
    const float v = MediaVolume();
    const bool playing = source.isPlaying();
    // With the default limit of 0.3 and a device maximum of 15, volume 4 (about 0.27) holds the ad
    // and volume 5 (about 0.33) lets it play.
    heldForVolume = v < minVolumePercentage;
    if (heldForVolume) {
      if (playing) source.Pause();
      if (source.gameObject().activeInHierarchy()) SetActive(LowVolumeWarning, true);
    } else {
      // Only a paused ad resumes: one that has played to its end is not started over in
      // its last second.
      if (!playing && source.isPaused()) source.Play();
      SetActive(LowVolumeWarning, false);
    }
    if (source.time() > adPlayTime) adPlayTime = source.time();
    co_await NextFrame{};
  }
}

float AudioAdPlayer::MediaVolume() {
  try {
    return OSAudioManager::GetSystemVolume();
  } catch (const std::exception& e) {
    // The volume watch asks every frame, so the flag keeps a device without an audio service from
    // filling the log.
    if (!volumeUnknownLogged) Log::Error(std::string("zu: media volume unknown: ") + e.what());
    volumeUnknownLogged = true;
    return 1;
  }
}

void AudioAdPlayer::Update() {
  if (!isAdPlaying) return;
  AudioSource* source = adAudioSource.get();
  if (!source) return;
  const float t = source->time();
  const float length = source->clipLength();
  // A clip of no length counts as fully heard, which avoids dividing by zero. At 7.5 s of a 30 s
  // clip heard is 0.25, so the fill is 0.25 or, when shrinking, 0.75.
  const float heard = length > 0 ? t / length : 1;
  if (Image* image = progress.get()) image->fillAmount = progressFill ? heard : 1 - heard;
  // Rounds up, so 22.5 s left reads 23 and 0 appears only once nothing is left.
  if (Text* label = seconds.get())
    label->text = std::to_string(static_cast<long>(std::ceil(std::fmax(0.0f, length - t))));
}

// Restores the idle look only: routines, the audio object and adsUnderWay are the caller's to
// settle. Awake calls it too, so each reference may be unset.
void AudioAdPlayer::ResetAudioAd() {
  SetActive(audioAdPanel, false);
  SetActive(skipAdPanel, false);
  isAdPlaying = false;
  if (Text* label = seconds.get()) label->text.clear();
  if (Image* image = progress.get()) image->fillAmount = 1;
}

AudioSource& AudioAdPlayer::AdSource() const {
  AudioSource* source = adAudioSource.get();
  if (!source)
    throw std::logic_error("AudioAdPlayer on " + gameObject().path() + ": no adAudioSource");
  return *source;
}

void AudioAdPlayer::SetAudioObjectActive(bool active) {
  if (AudioSource* source = adAudioSource.get()) source->gameObject().SetActive(active);
}

void AudioAdPlayer::SkipRewardAd() {
  if (isAdPlaying) {
    // Stopped before the timer, because PlayRewardAd takes the end of the timer for the end of the
    // ad and would go on to report it as completed.
    playRoutine.Stop();
    // Left running, the timer and the volume watch would start the silenced ad again.
    timerRoutine.Stop();
    csvRoutine.Stop();
    csvRoutine = {};
    EndAd();
    OnAdSkip.Raise();
  }
  SetAudioObjectActive(false);
  isAdPlaying = false;
  ResetAudioAd();
}

}  // namespace pourly
