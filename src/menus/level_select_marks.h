#pragma once
// What the level select shows beyond the buttons themselves: every open level's tile gets its
// empty star slots (the won stars cover them), and the level that Play would open next wears
// a gently pulsing ring that follows it. It finds the grid as the object with the LevelCounter.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/sprite.h"

namespace pourly {

template <class T>
class Describer;

class LevelSelectMarks : public Behaviour {
 public:
  static void Describe(Describer<LevelSelectMarks>& d);

  Sprite openTile;          // an open level's tile, with its star slots
  Ref<Transform> nextRing;  // placed over the next level's button; hidden when none

  void Start() override;
  void Update() override;

  // The button the ring marks, or nullptr.
  GameObject* marked() const { return marked_.get(); }

 private:
  Ref<GameObject> marked_;
};

}  // namespace pourly
