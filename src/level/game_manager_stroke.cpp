// The stroke being drawn: the press, one point and one segment per frame, the
// three-ray test that cuts a stroke off, and finishing on release.
#include <algorithm>
#include <cmath>
#include <string>

#include "level/game_manager.h"
#include "platform/input/input.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace pourly {
namespace {

void Hide(const Ref<Image>& star) {
  if (Image* image = star.get()) image->gameObject().SetActive(false);
}

}  // namespace

void GameManager::Press() {
  // A press on a panel or a control is the UI's, even when it selects nothing.
  if (EventSystem::currentSelectedGameObject() || EventSystem::pressStartedOnUi()) {
    // Stays false until a press off the UI, so holding or releasing this press neither draws nor
    // starts the level.
    allowDrawing = false;
    return;
  }
  // A cut leaves this set; only a new press lets the pointer draw again.
  stopHolding = false;
  allowDrawing = true;
  listPoint.clear();
  CreateLine(Input::pointerPosition());
}

void GameManager::CreateLine(Vec2 /*mousePosition*/) {
  GameObject* line = GameObject::Create("Line");
  auto* lr = line->AddComponent<LineRenderer>();
  lr->sharedMaterial = lineMaterial;
  lr->startWidth = kLineWidth;
  lr->endWidth = kLineWidth;
  lr->startColor = lineColor;
  lr->endColor = lineColor;
  // Points are kept in the line's own space, so the drawing follows the body once it moves.
  lr->useWorldSpace = false;
  lr->SetPositionCount(0);
  currentLine = line;
  currentLineRenderer = lr;
}

void GameManager::DrawStep(Vec3 p) {
  // Compares squared lengths: 1e-10 stands for a move of 0.00001 world units. Anything shorter
  // counts as resting and costs no ink.
  if ((p - LastMosPos).sqrMagnitude() >= 1e-10f) {
    const float d = Vec3::Distance(LastMosPos, p);
    if (Transform* pencil = Pencil.get()) {
      pencil->SetPosition({LastMosPos.x, LastMosPos.y, 0});
      pencil->gameObject().SetActive(true);
    }
    SetPencilWobble(true);
    SpendInk(d);
  } else {
    SetPencilWobble(false);
  }
  const Vec2 p2 = p.xy();
  // A point already in the stroke adds nothing, which also keeps a resting pointer from making a
  // segment of zero length with no direction. Ink for the move has been spent by then.
  if (std::find(listPoint.begin(), listPoint.end(), p2) != listPoint.end()) return;
  listPoint.push_back(p2);
  const int n = static_cast<int>(listPoint.size());
  if (LineRenderer* lr = currentLineRenderer.get()) {
    lr->SetPositionCount(n);
    lr->SetPosition(n - 1, {p2.x, p2.y, 0});
  }
  if (n >= 2) TestSegment(listPoint[n - 2], listPoint[n - 1], p2);
}

void GameManager::SpendInk(float distance) {
  Slider* pen = PenCapacity.get();
  if (!pen) return;
  // Five units of travel take 5 / 25 = 0.2 of a full pen.
  pen->SetValue(pen->value() - distance / kPenLength);
  const int percent = static_cast<int>(std::floor(pen->value() * 100));
  if (Text* label = PenPercent.get()) label->text = std::to_string(percent) + " %";
  // Separate tests, so one long move can hide several stars: a drop from 80 to 40 percent hides
  // Star3 and Star2. Nothing here shows a star again.
  if (percent <= 74) Hide(Star3);
  if (percent <= 49) Hide(Star2);
  if (percent <= 24) Hide(Star1);
}

// Builds the box for the newest segment, then looks along it for foreign colliders. The box stays
// as a child of the line if the way is clear; otherwise CutOff removes it.
void GameManager::TestSegment(Vec2 a, Vec2 b, Vec2 pointer) {
  GameObject* line = currentLine.get();
  if (!line) return;
  GameObject* seg = GameObject::Create("Collider");
  currentColliderObject = seg;
  Transform& t = seg->transform();
  const Vec2 mid = (a + b) / 2;
  t.SetPosition({mid.x, mid.y, 0});
  const Vec2 along = (b - a).normalized();
  // The box's long side is its x axis, so it is turned to the segment's direction: from (0,0) to
  // (1,1) gives 45 degrees.
  t.SetEulerAngles({0, 0, std::atan2(along.y, along.x) * kRad2Deg});
  t.SetParent(&line->transform(), true);
  auto* box = seg->AddComponent<BoxCollider2D>();
  box->SetSize({Vec2::Distance(a, b), kDrawThickness});
  // Disabled while the stroke is open, so the rays below do not strike the segment they test.
  // Finishing the stroke enables it.
  box->SetEnabled(false);
  currentBoxCollider2D = box;

  // Three rays from half a segment behind A, on the centre line and both long
  // edges, reaching about as far as the pointer.
  const Vec2 dir = t.right().xy();
  const Vec2 up = t.up().xy();
  const Vec2 c = t.position().xy();
  const float length = box->size().x;
  const float h = box->size().y / 2;
  const Vec2 o1 = c - length * dir;
  const Vec2 origins[] = {o1, c + h * up - length * dir, c - h * up - length * dir};
  // For A (0,0) and B (2,0) the centre is (1,0) and the length 2, so the rays start at x = -1, at
  // y = 0, 0.05 and -0.05, and reach 3 units, to B.
  const float reach = Vec2::Distance(o1, pointer);
  RaycastHit2D hit;
  for (const Vec2& o : origins)
    if ((hit = Physics2D::Raycast(o, dir, reach, Physics2D::DefaultRaycastLayers))) break;
  if (!hit) return;
  // A collider under the same parent is part of this very line and does not cut it.
  if (hit.collider->transform().parent() == t.parent()) return;
  CutOff();
}

// Ends the stroke at the last point before the obstacle by dropping the newest segment and point.
// It needs at least two points, which DrawStep ensures before calling TestSegment. GiveBody must
// precede ThinSegments, which looks up the body it adds.
void GameManager::CutOff() {
  Destroy(currentColliderObject.get());
  const int n = static_cast<int>(listPoint.size());
  if (LineRenderer* lr = currentLineRenderer.get()) lr->SetPositionCount(n - 1);
  listPoint.pop_back();
  GiveBody();
  if (clickCont == 0) StartPhysics();
  HidePencil();
  ThinSegments(true);
  // Keeps Update from drawing on or finishing this line a second time when the pointer is
  // released.
  stopHolding = true;
}

void GameManager::FinishOnRelease() {
  GameObject* line = currentLine.get();
  // A release whose press was lost finds the previous line, already finished.
  const bool open = line && !line->GetComponent<Rigidbody2D>();
  if (open) {
    // A tap, or a stroke with a single point, has no segments: the empty line is removed, but the
    // level still starts below.
    if (line->transform().childCount() == 0) {
      Destroy(line);
    } else {
      for (Transform* child : line->transform().children())
        if (auto* box = child->gameObject().GetComponent<BoxCollider2D>()) box->SetEnabled(true);
      GiveBody();
    }
  }
  if (clickCont == 0) StartPhysics();
  HidePencil();
  if (open) ThinSegments(false);
}

// Keeps each box's length and narrows it from 0.1 to 0.05. CutOff passes true because its boxes
// are still disabled; FinishOnRelease has already enabled its own and passes false.
void GameManager::ThinSegments(bool enable) {
  GameObject* line = currentLine.get();
  if (!line) return;
  auto* rb = line->GetComponent<Rigidbody2D>();
  for (Transform* child : line->transform().children()) {
    auto* box = child->gameObject().GetComponent<BoxCollider2D>();
    if (!box) continue;
    box->SetSize({box->size().x, kLineThickness});
    if (rb) rb->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    if (enable) box->SetEnabled(true);
  }
}

}  // namespace pourly
