/*
 * Keeps a slider's value inside its range, whether set from code or loaded from a scene.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/describe.h"

namespace pourly {

void Slider::Describe(Describer<Slider>& d) {
  DescribeElement(d);
  d.field("minValue", &Slider::minValue_)
      .field("maxValue", &Slider::maxValue_)
      .field("value", &Slider::value_)
      .field("interactable", &Slider::interactable)
      .field("fillColor", &Slider::fillColor)
      .field("backgroundColor", &Slider::backgroundColor);
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  value_ = std::clamp(v, minValue_, maxValue_);
}

void Slider::SetRange(float lo, float hi) {
  if (std::isnan(lo) || std::isnan(hi)) return;
  // Swapped before clamping, as std::clamp is undefined when the low bound exceeds the high one.
  if (lo > hi) std::swap(lo, hi);
  minValue_ = lo;
  maxValue_ = hi;
  SetValue(value_);
}

float Slider::normalizedValue() const {
  // In a range of 10 to 20, 15 gives 0.5; an empty range gives 0 instead of dividing by zero.
  return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0.0f;
}

// Scene fields arrive in any order and unchecked; hold them to the rules once.
void Slider::Awake() {
  UiElement::Awake();
  // Replaced first, because SetValue ignores only a new NaN and clamping would not remove a stored
  // one.
  if (std::isnan(value_)) value_ = minValue_;
  SetRange(minValue_, maxValue_);
}

}  // namespace pourly
