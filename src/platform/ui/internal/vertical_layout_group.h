#pragma once
// Stacks the active children of its object one under the other, from the top edge of its own
// rectangle down, each centred across it: what a list of rows (a leaderboard) needs when the
// rows are made at run time. A child is as tall as the tallest UI element on it (times its
// local scale); the UI system arranges every active group once per frame, before drawing.
#include "platform/ui/ui_element.h"

namespace pourly {

class VerticalLayoutGroup : public UiElement {
 public:
  static void Describe(Describer<VerticalLayoutGroup>& d);

  float spacing = 0;  // reference pixels between two children
  float padding = 0;  // reference pixels above the first child

  // Places the children now.
  void Arrange();

  void OnEnable() override;
};

}  // namespace pourly
