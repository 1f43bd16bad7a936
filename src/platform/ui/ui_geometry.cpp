#include "platform/ui/ui_geometry.h"

#include <algorithm>

#include "platform/input/input.h"

namespace pourly {

UiScreenMap UiScreenMap::For(int screenWidth, int screenHeight) {
  UiScreenMap m;
  m.screenWidth = std::max(screenWidth, 1);
  m.screenHeight = std::max(screenHeight, 1);
  float w = static_cast<float>(m.screenWidth), h = static_cast<float>(m.screenHeight);
  m.scale = std::min(w / kUiReferenceWidth, h / kUiReferenceHeight);
  m.centre = {w / 2, h / 2};
  return m;
}

UiScreenMap UiScreenMap::Current() {
  return For(Screen::width(), Screen::height());
}

UiRect UiScreenMap::ToScreen(const UiRect& r) const {
  Vec2 a = ToScreen(r.min), b = ToScreen(r.max);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace pourly
