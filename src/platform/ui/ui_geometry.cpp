/*
 * Fits the reference frame to a screen and derives from the leftover space, the slack, how far
 * edge elements shift and how much side controls grow.
 */
#include "platform/ui/ui_geometry.h"

#include <algorithm>

#include "platform/input/input.h"

namespace pourly {

UiScreenMap UiScreenMap::For(int screenWidth, int screenHeight) {
  UiScreenMap m;
  // At least one pixel, so scale stays above zero for the divisions by it.
  m.screenWidth = std::max(screenWidth, 1);
  m.screenHeight = std::max(screenHeight, 1);
  float w = static_cast<float>(m.screenWidth), h = static_cast<float>(m.screenHeight);
  m.scale = std::min(w / kUiReferenceWidth, h / kUiReferenceHeight);
  m.centre = {w / 2, h / 2};
  // A 1920 x 1080 screen has scale 0.5625 and shows 3413 reference pixels across, so slack.x is
  // about 1167 and slack.y 0.
  m.slack = {std::max(0.0f, (w / m.scale - kUiReferenceWidth) / 2),
             std::max(0.0f, (h / m.scale - kUiReferenceHeight) / 2)};
  return m;
}

UiScreenMap UiScreenMap::Current() {
  return For(Screen::width(), Screen::height());
}

float UiScreenMap::sideScale() const {
  // Slack of 450 gives 1.5; below 300 nothing shrinks.
  return std::clamp(slack.x / kSideReach, 1.0f, kMaxSideScale);
}

Vec2 UiScreenMap::AnchorShift(Vec2 p) const {
  auto toEdge = [](float at, float edge, float slack) {
    return at >= edge ? slack : at <= -edge ? -slack : 0.0f;
  };
  return {toEdge(p.x, kEdgeX, slack.x), toEdge(p.y, kEdgeY, slack.y)};
}

UiRect UiScreenMap::ToScreen(const UiRect& r) const {
  // Screen y runs down, so the corners swap in y and are sorted again.
  Vec2 a = ToScreen(r.min), b = ToScreen(r.max);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace pourly
