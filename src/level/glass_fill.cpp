#include "level/glass_fill.h"

#include <cmath>
#include <string>

#include "ads/setup_for_merging_ap.h"
#include "leaderboard/check_score_eligibility.h"
#include "level/game_manager.h"
#include "level/tags.h"
#include "platform/audio/audio_source.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/missing_component.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/slider.h"
#include "progress/level_outcome.h"
#include "progress/progress_store.h"

namespace pourly {

void GlassFill::Describe(Describer<GlassFill>& d) {
  d.op("Check", &GlassFill::Check).op("nextScene", &GlassFill::nextScene);
}

int GlassFill::StarsFor(float ink, int current) {
  // In single precision, as the pen's own percentage is shown: 0.76 of a pen is 76 %.
  const int p = static_cast<int>(std::floor(ink * 100.0f));
  if (p >= kThreeStars) return 3;
  if (p >= kTwoStars) return 2;
  if (p >= kOneStar) return 1;
  return current;
}

void GlassFill::Start() {
  // The score-eligibility component outlives the level, so a retry panel left over from the
  // previous level goes here.
  if (CHeckScoreEligibility* c = CHeckScoreEligibility::instance.get())
    if (GameObject* panel = c->GOPanel.get()) panel->SetActive(false);
  gm = FindObjectOfType<GameManager>();
}

// The glass's face: the sprite of the first child of the glass.
SpriteRenderer* GlassFill::face() const {
  Transform* glass = transform().parent();
  if (!glass || glass->childCount() == 0) return nullptr;
  return glass->GetChild(0)->gameObject().GetComponent<SpriteRenderer>();
}

void GlassFill::OnTriggerEnter2D(Collider2D& other) {
  GameObject& particle = other.gameObject();
  if (!particle.CompareTag(kParticleTag)) return;
  Log::Info("zu: dp enter: " + std::to_string(trigCont));
  if (trigCont == 0 && gm)
    if (SpriteRenderer* f = face()) f->sprite = gm->SurpriseGlass;
  particle.SetTag(kInGlassTag);
  Rigidbody2D* body = other.attachedRigidbody();
  if (!body) body = particle.GetComponent<Rigidbody2D>();
  if (body) {
    body->SetGravityScale(0.3f);
    body->SetVelocity(body->velocity() / 4.0f);
  }
  const int c = ++trigCont;
  LevelOutcome::Current().Counted(c);
  if (c < kWinCount) {
    CancelInvoke("Check");
    Invoke("Check", kLossSeconds);
  }
  if (c == kWinCount) Win();
  if (c >= 91) {
    Log::Info("two star");
    if (c >= 111) Log::Info("three star");
  }
}

void GlassFill::Win() {
  if (gm && gm->PenCapacity) Star = StarsFor(gm->PenCapacity->value(), Star);
  Log::Info(std::to_string(Star) + "star");
  if (gm)
    if (SpriteRenderer* f = face()) f->sprite = gm->HappyGlass;
  Camera* camera = Camera::main();
  if (camera)
    if (auto* sound = camera->gameObject().GetComponent<AudioSource>()) sound->Play();
  won_ = true;
  Invoke("nextScene", kResultDelay);
  CancelInvoke("Check");
  if (CHeckScoreEligibility* c = CHeckScoreEligibility::instance.get()) c->CancelCountdown();
  // The celebration bursts out of the glass's mouth, where the water went in.
  const Transform* glass = transform().parent();
  const Vec3 mouth = glass ? glass->TransformPoint({0, kMouthHeight, 0}) : transform().position();
  if (camera)
    for (Transform* child : camera->transform().children())
      if (auto* effect = child->gameObject().GetComponent<ParticleSystem>()) {
        child->SetPosition({mouth.x, mouth.y, child->position().z});
        effect->Play();
      }
  LevelOutcome::Current().Won(Star);
}

void GlassFill::Check() {
  if (CHeckScoreEligibility* c = CHeckScoreEligibility::instance.get()) {
    c->CancelCountdown();
    c->sr();
  }
}

void GlassFill::nextScene() {
  // A developer scene (build index -1) has no place in the level order: winning it stores no
  // progress and only asks for the regular ad.
  if (const int b = SceneManager::activeSceneBuildIndex(); b >= 0)
    StoreProgress(b);
  else
    RequestRegularAd();
  ShowResultPanel();
}

// A player who leaves in the two seconds after a win (a phone's home key, a closed tab) keeps
// it: the keys are stored at once, and nextScene goes on as planned when the game comes back.
void GlassFill::OnApplicationPause(bool paused) {
  if (paused && won_)
    if (const int b = SceneManager::activeSceneBuildIndex(); b >= 0) SaveKeys(b);
}

void GlassFill::SaveKeys(int b) {
  if (keysSaved_) return;
  keysSaved_ = true;
  opensHighest_ = ProgressStore::HighestLevel() < b;
  if (opensHighest_) ProgressStore::SetHighestLevel(b);
  // Under the won level's build index: with levels from index 2 on, the next level's number.
  ProgressStore::Open(b);
  ProgressStore::SetStars(SceneManager::activeSceneName(), Star);
}

void GlassFill::StoreProgress(int b) {
  SaveKeys(b);
  if (opensHighest_) {
    // The leaderboard check requests the regular ad itself once the top scores arrive.
    if (CHeckScoreEligibility* eligibility = CHeckScoreEligibility::instance.get())
      eligibility->NowCheck();
    else
      ReportMissingOnce("CHeckScoreEligibility.NowCheck", "no score-eligibility component");
  } else {
    RequestRegularAd();
  }
}

void GlassFill::ShowResultPanel() const {
  GameObject* panel = gm ? gm->LevComp.get() : nullptr;
  if (!panel) return;
  panel->SetActive(true);
  Transform& t = panel->transform();
  for (int i = 0; i < Star && i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(true);
}

}  // namespace pourly
