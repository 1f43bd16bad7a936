/*
 * Works out an element's rectangle, first relative to its canvas and then on the screen, where
 * UiLayout applies edge shifts and growth to the reference rectangle.
 */
#include "platform/ui/ui_element.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/internal/ui_layout.h"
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
    // A canvas scaled to zero would divide by zero, so the element's own scale is kept then.
    auto ratio = [](float a, float b) { return b != 0 ? a / b : a; };
    scale = {ratio(scale.x, cs.x), ratio(scale.y, cs.y), 1};
  }
  // fabs keeps min below max when a negative scale mirrors the element.
  return UiRect::Centred(centre.xy(), {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y)});
}

UiRect UiElement::screenRect(const UiScreenMap& map) const {
  // Each call builds a whole layout, which on screens with side margins measures every shown
  // element.
  return UiLayout(map).Place(*this).rect;
}

UiRect UiElement::screenRect() const {
  return screenRect(UiScreenMap::Current());
}

void UiElement::Awake() {
  UiSystem::Get();
}

}  // namespace pourly
