/*
 * Finds the level's parts by tag, holds them still, and turns each frame's pointer state into at
 * most one step of a stroke: a press, a draw step or a release. Start must fill the lists of
 * hints, obstacles and taps before the other methods have anything to act on. The stroke steps
 * call back into GiveBody, which makes a drawn line a body, and StartPhysics, which their callers
 * run only while clickCont is 0. The flags stopHolding and allowDrawing decide whether a held or
 * released pointer still belongs to a stroke.
 */
#include "level/game_manager.h"

#include "ads/ad_activity.h"
#include "ads/setup_for_merging_ap.h"
#include "leaderboard/check_score_eligibility.h"
#include "level/particle_generator.h"
#include "level/trignometric_rotation.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace pourly {
namespace {

std::vector<Ref<GameObject>> RefsTo(const std::vector<GameObject*>& objects) {
  return {objects.begin(), objects.end()};
}

// Switches the type of a body that already exists and never adds one. A null object, or one
// without a Rigidbody2D, is left alone, so a level may lack a glass.
void MakeBody(GameObject* go, RigidbodyType2D type) {
  if (!go) return;
  if (auto* rb = go->GetComponent<Rigidbody2D>()) rb->SetBodyType(type);
}

}  // namespace

void GameManager::Describe(Describer<GameManager>& d) {
  d.field("lineColor", &GameManager::lineColor)
      .field("lineMaterial", &GameManager::lineMaterial)
      .field("Pencil", &GameManager::Pencil)
      .field("SurpriseGlass", &GameManager::SurpriseGlass)
      .field("HappyGlass", &GameManager::HappyGlass)
      .field("PenCapacity", &GameManager::PenCapacity)
      .field("PenPercent", &GameManager::PenPercent)
      .field("Star1", &GameManager::Star1)
      .field("Star2", &GameManager::Star2)
      .field("Star3", &GameManager::Star3)
      .field("LevComp", &GameManager::LevComp)
      .op("StopAllPhysics", &GameManager::StopAllPhysics);
}

// ---- level set-up ----

void GameManager::Awake() {
  SetupForMergingAP::OnHintRewarded.AddListener([this](const EventArg&) { ShowHints(); },
                                                Ref<Component>(this));
}

void GameManager::ShowHints() {
  // The reward goes to the scene's one level controller: the first found, as every other
  // part finds it.
  if (FindObjectOfType<GameManager>() != this) return;
  for (const Ref<GameObject>& hint : Hint)
    if (GameObject* go = hint.get()) go->SetActive(true);
  AdActivity::Current().HintShown();
}

void GameManager::Start() {
  HidePencil();
  waterTap = RefsTo(GameObject::FindGameObjectsWithTag("Interactive"));
  Glass = GameObject::FindWithTag("GlassParent");
  MakeBody(Glass.get(), RigidbodyType2D::Static);
  Hint = RefsTo(GameObject::FindGameObjectsWithTag("Hint"));
  // Hiding comes after the list is filled, and ShowHints later works from that same list.
  for (auto& h : Hint)
    if (GameObject* go = h.get()) go->SetActive(false);
  if (lineMaterial) lineMaterial->SetColor("_Color", lineColor);
  Obs = RefsTo(GameObject::FindGameObjectsWithTag("Obstacle"));
  for (auto& o : Obs) MakeBody(o.get(), RigidbodyType2D::Static);
}

// ---- every frame ----

void GameManager::Update() {
  if (AdPanelShown()) return;
  if (Time::paused()) return;  // the level stands still behind the pause panel
  // Runs before the stroke is handled, so DrawStep can show the pencil again in the same frame.
  if (ink() <= 0.01f || !Input::pointerHeld()) HidePencil();
  Camera* camera = Camera::main();
  if (!camera) return;  // no pointer position in the world without one
  const Vec2 screen = Input::pointerPosition();
  const Vec3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  // The press frame adds no point; the first one comes from the next held frame.
  if (Input::pointerPressed()) {
    Press();
  } else if (Input::pointerHeld() && !stopHolding && allowDrawing && ink() > 0) {
    DrawStep(p);
  } else if (Input::pointerReleased() && !stopHolding && allowDrawing) {
    // Ink is not tested here, so a stroke that ran dry is still finished on release.
    FinishOnRelease();
  }
  // Updated even when nothing is drawn, so DrawStep charges only for travel since the last update
  // and not for the way between two strokes.
  LastMosPos = p;
}

// Without a pen slider the ink reads 0, so Update never reaches DrawStep, yet a plain tap still
// starts the level.
float GameManager::ink() const {
  const Slider* pen = PenCapacity.get();
  return pen ? pen->value() : 0;
}

// ---- lines becoming bodies, the level starting ----

void GameManager::GiveBody() {
  GameObject* line = currentLine.get();
  if (!line) return;
  listLine.push_back(line);
  auto* rb = line->AddComponent<Rigidbody2D>();
  // Automatic mass is switched on just long enough to read a figure, then off so that the scaled
  // one stands: an automatic mass of 0.02 becomes 10.
  rb->SetUseAutoMass(true);
  const float m = rb->mass();
  rb->SetUseAutoMass(false);
  rb->SetMass(m * kLineMassFactor);
}

void GameManager::StartPhysics() {
  MakeBody(Glass.get(), RigidbodyType2D::Dynamic);
  for (auto& o : Obs) MakeBody(o.get(), RigidbodyType2D::Dynamic);
  for (auto& tap : waterTap)
    if (GameObject* go = tap.get())
      if (auto* generator = go->GetComponent<ParticleGenerator>()) generator->SetEnabled(true);
  if (CHeckScoreEligibility* eligibility = CHeckScoreEligibility::instance.get())
    eligibility->Countdown();
  ++clickCont;
}

// Reaches only the lines GiveBody has listed; the glass, the obstacles and a stroke still being
// drawn are not touched.
void GameManager::StopAllPhysics() {
  for (auto& l : listLine)
    if (GameObject* line = l.get())
      if (auto* rb = line->GetComponent<Rigidbody2D>()) {
        rb->SetBodyType(RigidbodyType2D::Kinematic);
        rb->SetSimulated(false);
      }
}

// ---- the pencil ----

void GameManager::HidePencil() {
  if (Transform* pencil = Pencil.get()) pencil->gameObject().SetActive(false);
}

void GameManager::SetPencilWobble(bool on) {
  if (Transform* pencil = Pencil.get())
    if (auto* wobble = pencil->gameObject().GetComponent<TrignometricRotation>())
      wobble->SetEnabled(on);
}

}  // namespace pourly
