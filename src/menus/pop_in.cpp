/*
 * OnEnable notes the time and shrinks the object to nothing, and Update sets its scale from the
 * time passed since, so each showing plays the growth again.
 */
#include "menus/pop_in.h"

#include <algorithm>
#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace pourly {

void PopIn::Describe(Describer<PopIn>& d) {
  d.field("delay", &PopIn::delay).field("duration", &PopIn::duration);
}

// An ease-out with overshoot ("back"): it passes 1 a little and settles there.
float PopIn::ScaleAt(float t, float duration) {
  if (t <= 0) return 0;
  if (duration <= 0 || t >= duration) return 1;
  // x runs from -1 to 0. Halfway it is -0.5, giving 1 - 0.338 + 0.425, about 1.09, already past
  // full size.
  const float x = t / duration - 1, s = 1.70158f;
  return 1 + (s + 1) * x * x * x + s * x * x;
}

void PopIn::OnEnable() {
  // Read only at the first showing; later the scale may be zero or half grown.
  if (!sized_) {
    size_ = transform().localScale();
    sized_ = true;
  }
  shownAt_ = Time::realtimeSinceStartup();
  transform().SetLocalScale({0, 0, size_.z});
}

void PopIn::Update() {
  const float k = ScaleAt(Time::realtimeSinceStartup() - shownAt_ - delay, duration);
  transform().SetLocalScale({size_.x * k, size_.y * k, size_.z});
}

}  // namespace pourly
