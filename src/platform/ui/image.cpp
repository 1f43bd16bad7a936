/*
 * Names an image's scene fields and computes the fraction to draw.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/describe.h"

namespace pourly {

void Image::Describe(Describer<Image>& d) {
  DescribeElement(d);
  d.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("raycastTarget", &Image::blocksPointer);
}

float Image::fill() const {
  // NaN is tested first because clamp would let it through; 1.5 gives 1 and -0.2 gives 0.
  return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace pourly
