/*
 * Turns the level's state into sounds, a flash and markers on the glasses by polling it. Start
 * makes a goal line and a counter for each glass found; Update moves them along and then compares
 * ink, cut and loss with the values kept from the frame before. Those kept values make the cut and
 * loss sounds play once per event instead of on each frame.
 */
#include "level/level_feedback.h"

#include <algorithm>
#include <string>

#include "level/game_manager.h"
#include "level/glass_fill.h"
#include "platform/audio/audio_source.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_geometry.h"
#include "progress/level_outcome.h"

namespace pourly {
namespace {

// Frames without ink spent before the scratch stops: a slow hand still sounds like drawing.
constexpr int kQuietFrames = 6;

}  // namespace

void LevelFeedback::Describe(Describer<LevelFeedback>& d) {
  d.field("drawSound", &LevelFeedback::drawSound)
      .field("cutSound", &LevelFeedback::cutSound)
      .field("loseSound", &LevelFeedback::loseSound)
      .field("cutFlash", &LevelFeedback::cutFlash)
      .field("fillLine", &LevelFeedback::fillLine)
      .field("counter", &LevelFeedback::counter)
      .field("fillHeight", &LevelFeedback::fillHeight)
      .field("counterHeight", &LevelFeedback::counterHeight)
      .field("flashSeconds", &LevelFeedback::flashSeconds);
}

int LevelFeedback::DropsNeeded(int counted) {
  // 70 counted leaves 1; 80 counted gives 0, not -9.
  return std::max(0, GlassFill::kWinCount - counted);
}

void LevelFeedback::Start() {
  gm_ = Engine::current().FindObjectOfType<GameManager>();
  // Starting from the real level keeps the first Update from taking a pen that is not full for ink
  // being spent.
  if (gm_) lastInk_ = gm_->ink();
  if (SpriteRenderer* f = cutFlash.get()) f->gameObject().SetActive(false);
  for (GameObject* g : Engine::current().FindGameObjectsWithTag("GlassParent")) {
    Glass entry;
    entry.glass = &g->transform();
    entry.fill = g->GetComponentInChildren<GlassFill>();
    if (GameObject* proto = fillLine.get()) {
      GameObject* line = Instantiate(*proto, proto->transform().parent());
      // The copy is activated by itself, so the template can stay hidden in the scene.
      line->SetActive(true);
      entry.line = &line->transform();
    }
    if (GameObject* proto = counter.get()) {
      GameObject* label = Instantiate(*proto, proto->transform().parent());
      label->SetActive(true);
      entry.counter = label->GetComponent<Text>();
    }
    glasses_.push_back(entry);
  }
  // Puts the copies in place at once instead of leaving them at the template's position until the
  // first Update.
  FollowGlasses();
}

void LevelFeedback::Update() {
  FollowGlasses();
  Listen();
}

std::string LevelFeedback::counterText(int i) const {
  if (i < 0 || i >= glasses()) return "";
  const Text* t = glasses_[i].counter.get();
  return t && t->gameObject().activeSelf() ? t->text : "";
}

void LevelFeedback::FollowGlasses() {
  const Camera* camera = Camera::main();
  const UiScreenMap map = UiScreenMap::Current();
  for (Glass& g : glasses_) {
    const Transform* glass = g.glass.get();
    if (!glass) continue;
    if (Transform* line = g.line.get()) {
      // The goal line is placed in the glass's own space and takes its rotation, so it tilts with
      // the glass. The counter below uses a world offset and stays straight above it.
      line->SetPosition(glass->TransformPoint({0, fillHeight, 0}));
      line->SetRotation(glass->rotation());
    }
    Text* label = g.counter.get();
    if (!label) continue;
    // A glass without a fill trigger counts as empty and shows the full 71.
    const int needed = DropsNeeded(g.fill ? g.fill->count() : 0);
    label->gameObject().SetActive(needed > 0 && camera);
    if (needed <= 0 || !camera) continue;
    label->text = std::to_string(needed);
    const Vec3 above = glass->position() + Vec3{0, counterHeight, 0};
    // Goes from world to screen pixels to the canvas's reference units, in which the label's local
    // position is set.
    const Vec2 at = map.ToReference(camera->WorldToScreenPoint(above));
    label->transform().SetLocalPosition({at.x, at.y, 0});
  }
}

void LevelFeedback::Listen() {
  if (const GameManager* gm = gm_.get()) {
    const float ink = gm->ink();
    const bool spending = ink < lastInk_;
    lastInk_ = ink;
    // One frame of spending resets the count. The scratch stops on the sixth quiet frame in a row,
    // so short pauses do not chop it up.
    quietFrames_ = spending ? 0 : quietFrames_ + 1;
    if (AudioSource* s = drawSound.get()) {
      if (spending && !s->isPlaying()) s->Play();
      if (quietFrames_ >= kQuietFrames && s->isPlaying()) s->Stop();
    }
    const bool cut = gm->cutOff() && gm->line();
    // cutOff() stays true until the next accepted press, so the change from false to true is what
    // triggers the snap.
    if (cut && !wasCut_) {
      if (AudioSource* s = cutSound.get()) s->Play();
      if (SpriteRenderer* f = cutFlash.get(); f && !gm->points().empty()) {
        // CutOff has already removed the rejected point, so this is the end of the line that was
        // kept.
        const Vec2 end = gm->points().back();
        f->transform().SetPosition({end.x, end.y, 0});
        f->gameObject().SetActive(true);
        flashStart_ = Time::realtimeSinceStartup();
      }
    }
    wasCut_ = cut;
  }
  if (SpriteRenderer* f = cutFlash.get(); f && flashStart_ >= 0) {
    // The lower bound keeps a flash time of zero from dividing by zero. With 0.4 s, at 0.2 s t is
    // 0.5: half transparent, at scale 1.0 on the way from 0.6 to 1.4.
    const float t = (Time::realtimeSinceStartup() - flashStart_) / std::max(flashSeconds, 0.01f);
    if (t >= 1) {
      f->gameObject().SetActive(false);
      // A negative start means no flash is running, and skips this block until the next cut.
      flashStart_ = -1;
    } else {
      f->color.a = 1 - t;
      const float k = 0.6f + 0.8f * t;
      f->transform().SetLocalScale({k, k, 1});
    }
  }
  const bool lost = LevelOutcome::Current().result() == LevelOutcome::Result::Lost;
  if (lost && !lost_)
    if (AudioSource* s = loseSound.get()) s->Play();
  // Once the result is no longer Lost this clears, and a later loss sounds again.
  lost_ = lost;
}

}  // namespace pourly
