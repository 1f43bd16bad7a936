#pragma once
// One button of the level select. Its object's name is the level's number and scene name;
// child 0 is its label, child 1 holds its three star images, and an optional child 2 is the
// padlock shown while the level is locked. It decides once, when created, whether the level is
// open, and loads the level when pressed.
#include "platform/core/behaviour.h"

namespace pourly {

template <class T>
class Describer;
class Text;

class LockedLevels : public Behaviour {
 public:
  static void Describe(Describer<LockedLevels>& d);

  static constexpr int kLabelFontSize = 75;

  void Awake() override;
  // Opens or locks the button and shows the stars earned.
  void UnLockLevels();
  void Update() override;
  // Bound to the button's press.
  void LevelMenu();

 private:
  Text* label() const;
  Transform* starContainer() const;
  void ShowStars(int stars);
};

}  // namespace pourly
