/*
 * Turns an element's transform and size into a rectangle, first in canvas units, then on the
 * screen with the canvas's edge anchoring applied.
 */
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
    // Scale relative to the canvas: 3 under a canvas of 1.5 gives 2, so a size of 100 becomes 200.
    // A zero canvas scale leaves the element's own.
    auto ratio = [](float a, float b) { return b != 0 ? a / b : a; };
    scale = {ratio(scale.x, cs.x), ratio(scale.y, cs.y), 1};
  }
  // Absolute values keep min below max when a scale is negative.
  return UiRect::Centred(centre.xy(), {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)});
}

UiRect UiElement::screenRect(const UiScreenMap& map) const {
  UiRect r = referenceRect();
  const Canvas* c = canvas();
  if (!c || !c->anchorToEdges) return map.ToScreen(r);
  const float w = kUiReferenceWidth / 2, h = kUiReferenceHeight / 2;
  // An element covering the whole reference frame is stretched to the visible area instead of
  // being shifted.
  if (r.min.x <= -w && r.min.y <= -h && r.max.x >= w && r.max.y >= h)
    return map.ToScreen(map.visible());
  // The whole group under the canvas moves together, by where its top object sits.
  const Transform* canvasT = &c->transform();
  // Climbs to the canvas's direct child, so everything below that child gets the same shift and
  // keeps its spacing.
  const Transform* top = &transform();
  while (top != canvasT && top->parent() && top->parent() != canvasT) top = top->parent();
  Vec2 at = top == canvasT ? Vec2{0, 0} : canvasT->InverseTransformPoint(top->position()).xy();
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
