#pragma once
// Numbers the level buttons under its object 1, 2, 3... in their order, every frame. The
// stored level-select scene carries the same names, because each button decides whether it is
// open from its name as soon as it is created, before the first renumbering.
// On a screen whose width holds it between the corner buttons (a phone held sideways), the
// grid is laid out again with kWideColumns to a row and its buttons kWideGrowth times larger,
// keeping its top edge, so they are drawn at a fingertip's size where the screen's height
// would not let the whole grid grow; on a narrower screen the buttons are back where the
// scene puts them.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace pourly {

class LevelCounter : public Behaviour {
 public:
  static constexpr int kWideColumns = 10;
  static constexpr float kWideGrowth = 1.35f;

  void Start() override;
  void Update() override;

 private:
  void LayOut(bool wide);
  std::vector<Vec3> placed_;  // the scene's local positions of the buttons, in order
  bool wide_ = false;
};

}  // namespace pourly
