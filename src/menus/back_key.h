#pragma once
// Escape goes back one screen: a menu's BackKey names the scene behind it (the level select's
// is the main menu). The main menu has none: there Escape leaves the game (the host does that
// at the launch scene).
#include <string>

#include "platform/core/behaviour.h"

namespace pourly {

template <class T>
class Describer;

class BackKey : public Behaviour {
 public:
  static void Describe(Describer<BackKey>& d);

  std::string scene;

  void Update() override;
};

}  // namespace pourly
