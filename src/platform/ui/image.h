#pragma once
// A picture in a UI rectangle, tinted by `color`; fillAmount shows only its
// left part (0 nothing, 1 all). With no sprite it is a plain colour rectangle.
#include "platform/core/math.h"
#include "platform/core/sprite.h"
#include "platform/ui/ui_element.h"

namespace pourly {

class Image : public UiElement {
 public:
  static void Describe(Describer<Image>& d);

  Sprite sprite;
  Color color = Color::White();
  float fillAmount = 1;
  bool blocksPointer = true;  // scene field "raycastTarget"

  // fillAmount held to 0..1 (not-a-number counts as 0), what the drawer uses.
  float fill() const;
  bool raycastTarget() const override { return blocksPointer; }
};

}  // namespace pourly
