#pragma once
// The root of a UI: objects under a Canvas are laid out in the reference frame
// (positions in reference pixels relative to the canvas) and drawn over the
// world. Canvases with a higher sortOrder draw over lower ones and get the
// pointer first.
#include "platform/core/component.h"

namespace pourly {

template <class T>
class Describer;

class Canvas : public Component {
 public:
  static void Describe(Describer<Canvas>& d);
  int sortOrder = 0;
  // Off for a canvas whose elements follow something else (a label over a world
  // object): they are placed as given, whatever the screen's shape.
  bool anchorToEdges = true;
  void Awake() override;
  void OnEnable() override;
};

}  // namespace pourly
