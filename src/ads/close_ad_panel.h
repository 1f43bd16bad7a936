#pragma once
// The close control of the ad flow's panels (the hint confirmation, the no-ad message): hides
// the panel its object sits in. The button handlers of the menus would do the same, but they
// also cancel a level's restart countdown when they first start, and these panels first show
// in the middle of a level.
#include "platform/core/behaviour.h"

namespace pourly {

template <class T>
class Describer;

class CloseAdPanel : public Behaviour {
 public:
  static void Describe(Describer<CloseAdPanel>& d);

  // Hides this object's parent; nothing without one.
  void Close();
};

}  // namespace pourly
