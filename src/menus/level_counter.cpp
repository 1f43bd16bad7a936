#include "menus/level_counter.h"

#include <string>

namespace pourly {

void LevelCounter::Update() {
  Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i)
    t.GetChild(i)->gameObject().SetName(std::to_string(i + 1));
}

}  // namespace pourly
