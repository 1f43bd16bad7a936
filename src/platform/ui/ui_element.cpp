#include "platform/ui/ui_element.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace pourly {

Canvas* UiElement::canvas() const {
  return gameObject().GetComponentInParent<Canvas>();
}

UiRect UiElement::referenceRect() const {
  const Transform& t = transform();
  Vec3 scale = t.lossyScale();
  Vec3 centre = t.position();
  if (const Canvas* c = canvas()) {
    const Transform& ct = c->transform();
    centre = ct.InverseTransformPoint(centre);
    Vec3 cs = ct.lossyScale();
    auto ratio = [](float a, float b) { return b != 0 ? a / b : a; };
    scale = {ratio(scale.x, cs.x), ratio(scale.y, cs.y), 1};
  }
  return UiRect::Centred(centre.xy(), {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)});
}

namespace {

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
  const float partArea = half.x * half.y * 4;
  const float w = kUiReferenceWidth / 2, h = kUiReferenceHeight / 2;
  float best = partArea;
  Vec2 anchor = at;
  for (const Transform* other : canvasT.children()) {
    if (other == &top) continue;
    const UiElement* panel = ElementOf(*other);
    if (!panel) continue;
    const UiRect r = panel->referenceRect();
    const float area = r.size().x * r.size().y;
    if (area <= best || (r.min.x <= -w && r.min.y <= -h && r.max.x >= w && r.max.y >= h)) continue;
    if (!UiRect{r.min - half, r.max + half}.Contains(at)) continue;
    best = area;
    anchor = canvasT.InverseTransformPoint(other->position()).xy();
  }
  return anchor;
}

}  // namespace

UiRect UiElement::screenRect(const UiScreenMap& map) const {
  UiRect r = referenceRect();
  const Canvas* c = canvas();
  if (!c || !c->anchorToEdges) return map.ToScreen(r);
  const float w = kUiReferenceWidth / 2, h = kUiReferenceHeight / 2;
  if (r.min.x <= -w && r.min.y <= -h && r.max.x >= w && r.max.y >= h)
    return map.ToScreen(map.visible());
  // The whole group under the canvas moves together, by where its top object sits.
  const Transform* canvasT = &c->transform();
  const Transform* top = &transform();
  while (top != canvasT && top->parent() && top->parent() != canvasT) top = top->parent();
  Vec2 at = top == canvasT ? Vec2{0, 0} : AnchorPoint(*canvasT, *top);
  Vec2 shift = map.AnchorShift(at);
  return map.ToScreen(UiRect{r.min + shift, r.max + shift});
}

UiRect UiElement::screenRect() const {
  return screenRect(UiScreenMap::Current());
}

void UiElement::Awake() {
  UiSystem::Get();
}

}  // namespace pourly
