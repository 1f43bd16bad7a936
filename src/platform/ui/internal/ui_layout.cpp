#include "platform/ui/internal/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_system.h"

namespace pourly {
namespace {

constexpr float kHalfW = kUiReferenceWidth / 2, kHalfH = kUiReferenceHeight / 2;

bool CoversTheFrame(const UiRect& r) {
  return r.min.x <= -kHalfW && r.min.y <= -kHalfH && r.max.x >= kHalfW && r.max.y >= kHalfH;
}

// The part's own element, when its top object has one.
const UiElement* ElementOf(const Transform& t) {
  return t.gameObject().activeInHierarchy() ? t.gameObject().GetComponent<UiElement>() : nullptr;
}

// Where a top object under the canvas anchors. A part laid on a panel (a ribbon, a title, a
// close button) is anchored by the panel, so it stays on it: the panel is the largest shown
// element among the other top objects, short of the whole frame, whose rectangle grown by half
// the part's size holds the part's position. Anything else anchors by its own position.
Vec2 AnchorPoint(const Transform& canvasT, const Transform& top) {
  const Vec2 at = canvasT.InverseTransformPoint(top.position()).xy();
  const UiElement* part = ElementOf(top);
  if (!part) return at;
  const Vec2 half = part->referenceRect().size() * 0.5f;
  float best = half.x * half.y * 4;
  Vec2 anchor = at;
  for (const Transform* other : canvasT.children()) {
    if (other == &top) continue;
    const UiElement* panel = ElementOf(*other);
    if (!panel) continue;
    const UiRect r = panel->referenceRect();
    const float area = r.size().x * r.size().y;
    if (area <= best || CoversTheFrame(r)) continue;
    if (!UiRect{r.min - half, r.max + half}.Contains(at)) continue;
    best = area;
    anchor = canvasT.InverseTransformPoint(other->position()).xy();
  }
  return anchor;
}

// The group an element moves with: the top object under its canvas, and where that anchors.
Vec2 GroupAnchor(const UiElement& e, const Canvas& c) {
  const Transform* canvasT = &c.transform();
  const Transform* top = &e.transform();
  while (top != canvasT && top->parent() && top->parent() != canvasT) top = top->parent();
  return top == canvasT ? Vec2{0, 0} : AnchorPoint(*canvasT, *top);
}

const Canvas* RootOf(const Canvas& c) {
  const Canvas* root = &c;
  for (const Transform* t = c.transform().parent(); t; t = t->parent())
    if (const Canvas* above = t->gameObject().GetComponent<Canvas>()) root = above;
  return root;
}

// The button, text field or draggable slider an element is drawn for: on it or above it.
const UiElement* ControlOf(const UiElement& e) {
  for (const Transform* t = &e.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (go.GetComponent<Canvas>()) return nullptr;
    if (const auto* b = go.GetComponent<Button>()) return b;
    if (const auto* f = go.GetComponent<InputField>()) return f;
    if (const auto* s = go.GetComponent<Slider>(); s && s->interactable) return s;
  }
  return nullptr;
}

bool AtASide(Vec2 anchor) {
  return std::fabs(anchor.x) >= UiScreenMap::kEdgeX;
}

// How much a rectangle about the middle of the screen may grow and still be seen whole.
float Fit(const UiRect& r, const UiScreenMap& map) {
  const UiRect seen = map.visible();
  const float x = std::max(std::fabs(r.min.x), std::fabs(r.max.x));
  const float y = std::max(std::fabs(r.min.y), std::fabs(r.max.y));
  const float inf = std::numeric_limits<float>::infinity();
  return std::min(x > 0 ? seen.max.x / x : inf, y > 0 ? seen.max.y / y : inf);
}

}  // namespace

UiLayout::UiLayout(const UiScreenMap& map) : map_(map) {
  minimum_ = UiSystem::Get().minimumTarget();
  // Nothing grows on a screen without side margins: no fits are needed.
  if (map_.sideScale() > 1) Measure(UiSystem::DrawOrder());
}

UiLayout::UiLayout(const UiScreenMap& map, const std::vector<UiElement*>& shown) : map_(map) {
  minimum_ = UiSystem::Get().minimumTarget();
  if (map_.sideScale() > 1) Measure(shown);
}

void UiLayout::Measure(const std::vector<UiElement*>& shown) {
  for (const UiElement* e : shown) {
    const Canvas* c = e->canvas();
    if (!c || !c->anchorToEdges) continue;
    const Canvas* root = RootOf(*c);
    const UiRect r = e->referenceRect();
    if (CoversTheFrame(r)) {
      modal_.insert(root);
      continue;
    }
    const Vec2 anchor = GroupAnchor(*e, *c);
    if (AtASide(anchor)) continue;
    const Vec2 shift = map_.AnchorShift(anchor);
    const float fit = Fit(UiRect{r.min + shift, r.max + shift}, map_);
    auto [it, added] = fit_.emplace(root, fit);
    if (!added) it->second = std::min(it->second, fit);
  }
  for (const auto& [root, fit] : fit_)
    if (!modal_.count(root)) sharedFit_ = std::min(sharedFit_, fit);
}

float UiLayout::MiddleScale(const Canvas* root) const {
  float fit = sharedFit_;
  if (modal_.count(root))
    if (auto it = fit_.find(root); it != fit_.end()) fit = it->second;
  return std::clamp(fit, 1.0f, map_.sideScale());
}

UiLayout::Placed UiLayout::PlaceInScene(const UiElement& e) const {
  UiRect r = e.referenceRect();
  const Canvas* c = e.canvas();
  if (!c || !c->anchorToEdges) return {map_.ToScreen(r), map_.scale};
  if (CoversTheFrame(r)) return {map_.ToScreen(map_.visible()), map_.scale};
  // The whole group under the canvas moves together, by where its top object sits.
  const Vec2 anchor = GroupAnchor(e, *c);
  const Vec2 shift = map_.AnchorShift(anchor);
  r = UiRect{r.min + shift, r.max + shift};
  float grow = 1;
  Vec2 pivot{0, 0};
  if (AtASide(anchor)) {
    // About the screen's edge, or its corner for a group in the top or bottom band.
    grow = map_.sideScale();
    const UiRect seen = map_.visible();
    pivot.x = anchor.x > 0 ? seen.max.x : seen.min.x;
    pivot.y = std::fabs(anchor.y) < UiScreenMap::kEdgeY ? anchor.y + shift.y
              : anchor.y > 0                            ? seen.max.y
                                                        : seen.min.y;
  } else {
    grow = MiddleScale(RootOf(*c));
  }
  if (grow != 1) r = UiRect{pivot + (r.min - pivot) * grow, pivot + (r.max - pivot) * grow};
  return {map_.ToScreen(r), map_.scale * grow};
}

UiLayout::Placed UiLayout::Place(const UiElement& e) const {
  Placed p = PlaceInScene(e);
  // On a screen with side margins, a control still drawn smaller than a fingertip (a close
  // button on a panel too tall to grow) grows about its middle until it is not, with what is
  // drawn on it.
  if (minimum_ <= 0 || map_.sideScale() <= 1) return p;
  const UiElement* control = ControlOf(e);
  if (!control) return p;
  const UiRect own = control == &e ? p.rect : PlaceInScene(*control).rect;
  const float least = std::min(own.size().x, own.size().y);
  if (least <= 0 || least >= minimum_) return p;
  const float k = minimum_ / least;
  const Vec2 c = own.centre();
  // Grown at the screen's edge, it moves in so that all of it shows.
  const UiRect grown{c + (own.min - c) * k, c + (own.max - c) * k};
  const Vec2 in{std::max(0.0f, -grown.min.x) - std::max(0.0f, grown.max.x - map_.screenWidth),
                std::max(0.0f, -grown.min.y) - std::max(0.0f, grown.max.y - map_.screenHeight)};
  return {UiRect{c + (p.rect.min - c) * k + in, c + (p.rect.max - c) * k + in}, p.scale * k};
}

}  // namespace pourly
