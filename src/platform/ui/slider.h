#pragma once
// A horizontal slider from minValue (left) to maxValue (right). Its value is
// held to the range on every set. Dragging it (when interactable) sets the
// value from the pointer's x.
#include "platform/core/math.h"
#include "platform/ui/ui_element.h"

namespace pourly {

class Slider : public UiElement {
 public:
  static void Describe(Describer<Slider>& d);

  bool interactable = true;
  Color fillColor{0.3f, 0.7f, 1, 1};
  Color backgroundColor{0.2f, 0.2f, 0.2f, 1};

  float value() const { return value_; }
  void SetValue(float v);  // clamped to minValue..maxValue; not-a-number is ignored
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Changing the range clamps the value again. A range given backwards is swapped.
  void SetRange(float minValue, float maxValue);
  // Where the value sits in the range, 0..1 (what the drawer fills).
  float normalizedValue() const;

  bool raycastTarget() const override { return true; }
  void Awake() override;

 private:
  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
};

}  // namespace pourly
