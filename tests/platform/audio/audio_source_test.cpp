/*
 * Checks how an audio source plays, pauses, loops and ends, how it gets its clip, and what it
 * passes on to the backend that makes the sound. Sources are built with their settings in place
 * before they are activated, and time is moved on in frames of a tenth of a second. Some tests
 * read only the source's own state; others look at the backend to see the volume and the voice it
 * was given. Voices are numbered from 1 in the order of the Play calls, so where a test names a
 * voice by number, that order matters.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/internal/headless_audio_backend.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

class AudioSourceTest : public testing::EngineTest {
 protected:
  // The object is inactive while the source is added and set up. Otherwise playOnAwake would take
  // effect on a source that has no clip yet.
  AudioSource* Make(std::string clip, bool playOnAwake = false, bool loop = false) {
    GameObject* go = GameObject::Create("Speaker");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->playOnAwake = playOnAwake;
    s->loop = loop;
    go->SetActive(true);
    return s;
  }
  // Real seconds pass; game time may stand still.
  void Seconds(double s) {
    // Adding a half before the cut to a whole number rounds to the nearest tenth: 0.3 s gives 3.5
    // and so 3 frames, even if the product falls just short of 3.
    for (int i = 0; i < static_cast<int>(s * 10 + 0.5); ++i) Frame(0.1);
  }
};

TEST_F(AudioSourceTest, PositionFollowsRealTimeWhilePlaying) {
  AudioSource* s = Make("win.ogg");  // 1.5 s
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->clipLength(), 1.5f, 0.03f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  Time::SetTimeScale(0);  // a frozen game does not freeze the sound
  Seconds(0.5);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);

  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  Seconds(2);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);  // held while paused, past the clip's end
  s->UnPause();
  // The two seconds spent paused do not count, so the position goes from 0.5 to 0.8.
  Seconds(0.3);
  EXPECT_NEAR(s->time(), 0.8f, 1e-4f);

  s->Pause();
  s->Play();  // a paused source goes on where it stopped
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.8f, 1e-4f);
  s->Play();  // a playing one starts again
  EXPECT_EQ(s->time(), 0);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  EXPECT_EQ(s->time(), 0);
  s->UnPause();  // nothing to resume
  EXPECT_FALSE(s->isPlaying());
}

// At 1.4 s both sources are still inside the clip of about 1.5 s; at 1.6 s both have passed its
// end. The single one is then over and back at 0, while the looped one has begun again and stands
// at about 0.1 s.
TEST_F(AudioSourceTest, AClipEndsAtItsEndUnlessItLoops) {
  AudioSource* once = Make("win.ogg");
  AudioSource* looped = Make("win.ogg", false, true);
  once->Play();
  looped->Play();
  Seconds(1.4);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 1.4f, 1e-3f);
  Seconds(0.2);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->time(), 0);
  once->Pause();  // over: nothing to pause
  EXPECT_FALSE(once->isPaused());

  EXPECT_TRUE(looped->isPlaying());
  // The measured length is used, since the clip is only roughly 1.5 s long and the position after
  // wrapping is checked to a thousandth.
  float len = looped->clipLength();
  EXPECT_NEAR(looped->time(), 1.6f - len, 1e-3f);  // wrapped
  Seconds(3);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_LT(looped->time(), len);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsFromTheBeginningWhenActivated) {
  AudioSource* s = Make("win.ogg", true);
  EXPECT_TRUE(s->isPlaying());
  Seconds(0.5);
  // Deactivating ends the playback and does not pause it, so activating again starts at 0 and not
  // at the 0.5 s reached before. Disabling the component further down stops it too.
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());

  LogCapture log;
  AudioSource* silent = Make("", true);  // nothing to play: quietly nothing
  EXPECT_FALSE(silent->isPlaying());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioSourceTest, DownloadedClipsReplaceTheSourcesClip) {
  AudioSource* s = Make("win.ogg");
  s->Play();
  std::ifstream in(std::string(POURLY_ASSETS_DIR) + "/sounds/ad.mp3", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The new clip takes over at once but does not start by itself; Play has to be called again.
  s->SetClip(AudioClip::FromMp3Bytes(bytes.str()));
  EXPECT_FALSE(s->isPlaying());  // the old clip's playback is over
  EXPECT_NEAR(s->clipLength(), 6.06f, 0.03f);
  s->Play();
  Seconds(5.5);
  EXPECT_NEAR(s->time(), 5.5f, 1e-3f);
  // This brings the position to 6.1 s, just past the clip's length of about 6.06 s.
  Seconds(0.6);
  EXPECT_FALSE(s->isPlaying());

  // A clip that did not decode plays as over at once.
  LogCapture log;
  s->SetClip(AudioClip::FromMp3Bytes("<html>error</html>"));
  EXPECT_EQ(s->clipLength(), 0);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  // The length was read and Play was called on the broken clip, yet the failed decoding is
  // reported only once.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioSourceTest, ClipNamesStayInsideTheSoundsFolder) {
  LogCapture log;
  // The names try a parent folder, an absolute path and a backslash. Each one is refused with a
  // logged message, and the source is left with a clip length of 0.
  for (const char* name : {"../build.json", "/etc/passwd", "sub\\x.ogg"}) {
    AudioSource* s = Make(name);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clipLength(), 0);
  }
  EXPECT_TRUE(log.containsPart("without folders"));
  // The log is emptied so that the next check can only be met by the message about the missing
  // file.
  log.clear();
  AudioSource* missing = Make("nosuch.ogg");
  missing->Play();
  EXPECT_FALSE(missing->isPlaying());
  EXPECT_TRUE(log.containsPart("nosuch.ogg"));
}

// Records what the source asks of its backend.
class RecordingBackend : public AudioBackend {
 public:
  // The count of plays also serves as the id of the newest voice, so ids start at 1. Only that
  // newest voice can be reported as playing.
  VoiceId Play(const std::shared_ptr<AudioClip>&, float v, bool) override {
    volume = v;
    playing = true;
    return ++plays;
  }
  void Stop(VoiceId) override { playing = false; }
  void Pause(VoiceId) override {}
  void Resume(VoiceId) override {}
  void SetVolume(VoiceId, float v) override { volume = v; }
  bool Playing(VoiceId id) const override { return playing && id == plays; }
  bool Paused(VoiceId) const override { return false; }
  // A fixed position, so a source that reports 0.25 s must have asked the backend and not kept a
  // clock of its own.
  double Position(VoiceId) const override { return 0.25; }
  VoiceId plays = 0;
  // The start value lies outside 0 to 1, so it cannot be mistaken for a volume the source has set.
  float volume = -1;
  bool playing = false;
};

TEST_F(AudioSourceTest, AnInstalledBackendPlaysAndFollowsTheVolume) {
  AudioSource* before = Make("win.ogg");
  before->Play();
  auto backend = std::make_shared<RecordingBackend>();
  AudioSystem::Get().SetBackend(backend);
  EXPECT_FALSE(before->isPlaying());  // its voice belonged to the old backend

  AudioSource* s = Make("win.ogg");
  s->volume = 3;  // held to 0..1
  s->Play();
  // A count of 1 also shows that the source from the old backend was not started again on the new
  // one.
  EXPECT_EQ(backend->plays, 1u);
  EXPECT_FLOAT_EQ(backend->volume, 1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  // The volume is a plain field, so a change reaches the voice that is already playing with the
  // next frame and not on assignment.
  s->volume = 0.4f;
  Frame();
  EXPECT_FLOAT_EQ(backend->volume, 0.4f);
  // Destroying is carried out during the following frame, and it must also stop the voice, which
  // would otherwise play on without an owner.
  Destroy(&s->gameObject());
  Frame();
  EXPECT_FALSE(backend->playing);
}

TEST_F(AudioSourceTest, ACopyKeepsTheSettingsButNotThePlayback) {
  AudioSource* s = Make("win.ogg");
  s->volume = 0.5f;
  s->Play();
  Seconds(0.5);
  GameObject* copy = Instantiate(s->gameObject());
  auto* c = copy->GetComponent<AudioSource>();
  EXPECT_EQ(c->clip, "win.ogg");
  EXPECT_FLOAT_EQ(c->volume, 0.5f);
  EXPECT_FALSE(c->isPlaying());
  // If the copy had taken over the original's voice, stopping it would silence the original as
  // well.
  c->Stop();  // stopping the copy leaves the original alone
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, AMutedChannelSilencesOnlyItsOwnSourcesAndGivesThemBack) {
  // The cast holds only while the fixture's default headless backend is in place, so no other
  // backend may be installed before it.
  auto& backend = static_cast<HeadlessAudioBackend&>(AudioSystem::Get().backend());
  struct Voice {
    const char* channel;
    float volume;
  } voices[] = {{"sound", 0.8f}, {"music", 0.4f}, {"ad", 1.0f}};
  std::vector<AudioSource*> sources;
  for (const Voice& v : voices) {
    AudioSource* s = Make("pour.ogg", false, true);
    s->channel = v.channel;
    s->volume = v.volume;
    s->Play();  // voices 1, 2, 3 of a fresh backend
    sources.push_back(s);
  }
  AudioSystem::Get().SetChannelMuted("sound", true);
  AudioSystem::Get().SetChannelMuted("music", true);
  // Muting works through the volume given to the backend, and voices already playing take it up
  // with this frame.
  Frame();
  EXPECT_EQ(backend.volume(1), 0);
  EXPECT_EQ(backend.volume(2), 0);
  EXPECT_FLOAT_EQ(backend.volume(3), 1.0f);  // no switch mutes an ad
  EXPECT_TRUE(sources[0]->isPlaying());      // silent, not stopped

  AudioSystem::Get().SetChannelMuted("music", false);
  Frame();
  EXPECT_EQ(backend.volume(1), 0);
  // The source kept its own volume of 0.4 while muted, so opening the channel restores that value
  // and not full volume.
  EXPECT_FLOAT_EQ(backend.volume(2), 0.4f);

  // A source started on a muted channel starts silent.
  AudioSource* late = Make("win.ogg");
  // This source is on the default channel, which is still muted. No frame follows, so Play itself
  // must apply the mute or the start of the clip would be heard.
  late->Play();
  EXPECT_EQ(backend.volume(4), 0);
}

}  // namespace
}  // namespace pourly
