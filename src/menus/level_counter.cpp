#include "menus/level_counter.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_geometry.h"

namespace pourly {
namespace {

struct Grid {
  int columns = 1;
  Vec2 step{0, 0};  // between neighbouring buttons' centres
  float half = 0;   // half a button's height
};

// The scene's grid as its places show it: a row is the buttons level with the first.
Grid Measure(const std::vector<Vec3>& placed, const Transform& first) {
  Grid g;
  while (g.columns < static_cast<int>(placed.size()) && placed[g.columns].y == placed[0].y)
    ++g.columns;
  if (placed.size() > 1) g.step.x = placed[1].x - placed[0].x;
  g.step.y =
      g.columns < static_cast<int>(placed.size()) ? placed[0].y - placed[g.columns].y : g.step.x;
  if (const auto* e = first.gameObject().GetComponent<UiElement>()) g.half = e->size.y / 2;
  return g;
}

}  // namespace

void LevelCounter::Start() {
  placed_.clear();
  for (const Transform* button : transform().children()) placed_.push_back(button->localPosition());
}

void LevelCounter::Update() {
  Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i)
    t.GetChild(i)->gameObject().SetName(std::to_string(i + 1));
  if (placed_.size() != static_cast<size_t>(t.childCount()) || placed_.size() < 2) return;
  const Grid g = Measure(placed_, *t.GetChild(0));
  if (g.step.x <= 0) return;  // not a grid laid out left to right
  // The wide grid must fit between the corner buttons, which grow into the side margins.
  const UiScreenMap map = UiScreenMap::Current();
  const float between = map.visible().size().x - 2 * UiScreenMap::kSideReach * map.sideScale();
  const bool wide = between >= (kWideColumns + 1) * g.step.x * kWideGrowth;
  if (wide != wide_) LayOut(wide);
}

void LevelCounter::LayOut(bool wide) {
  wide_ = wide;
  Transform& t = transform();
  const Grid g = Measure(placed_, *t.GetChild(0));
  const float top = placed_[0].y - (kWideGrowth - 1) * g.half;
  for (int i = 0; i < t.childCount(); ++i) {
    Transform& button = *t.GetChild(i);
    if (!wide) {
      button.SetLocalPosition(placed_[i]);
      button.SetLocalScale({1, 1, 1});
      continue;
    }
    const int row = i / kWideColumns, column = i % kWideColumns;
    const float x = (column - (kWideColumns - 1) / 2.0f) * g.step.x * kWideGrowth;
    button.SetLocalPosition({x, top - row * g.step.y * kWideGrowth, placed_[i].z});
    button.SetLocalScale({kWideGrowth, kWideGrowth, 1});
  }
}

}  // namespace pourly
