#pragma once
// Where the shown elements of the UI go on a screen of a given shape. On the 9:16 frame each
// is where its scene puts it. On another shape the groups near the frame's edges keep to the
// screen's edges (UiScreenMap's slack), and on a screen wider than the frame, which leaves
// margins at its sides, the layout uses that width too:
// - a group at a side edge (a corner's buttons) grows into the margin that holds it, about the
//   screen's corner or edge it keeps to, by the map's sideScale();
// - every other group of an edge-anchored canvas grows about the middle of the screen, no more
//   than sideScale() and only as far as the screen still shows all of it. A modal canvas (one
//   showing an element that covers the whole frame: a panel's shade) grows by what its own
//   content allows; all other canvases by one factor that every one of them allows, so what
//   lines up across canvases (a note pointing at the pen's bar) still lines up.
// A part laid on a panel (its ribbon, its close button) goes with the panel. Then, on a screen
// with side margins, a control still drawn smaller than the UI's minimum target (a fingertip)
// grows about its middle to that size, with what is drawn on it. The hit tests and
// the window's drawing both place elements with this, so what is drawn is what takes a press.
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/ui_geometry.h"

namespace pourly {

class Canvas;
class UiElement;

class UiLayout {
 public:
  // Of every shown element of the running engine (UiSystem::DrawOrder).
  explicit UiLayout(const UiScreenMap& map);
  UiLayout(const UiScreenMap& map, const std::vector<UiElement*>& shown);

  struct Placed {
    UiRect rect;  // screen pixels; min is the top-left corner
    float scale;  // screen pixels per reference pixel of the element (its text grows with it)
  };
  Placed Place(const UiElement& e) const;
  const UiScreenMap& map() const { return map_; }

 private:
  void Measure(const std::vector<UiElement*>& shown);
  Placed PlaceInScene(const UiElement& e) const;  // all but a small control's growth
  // How much the middle groups of the canvas tree under `root` grow.
  float MiddleScale(const Canvas* root) const;

  UiScreenMap map_;
  float minimum_ = 0;                             // UiSystem::minimumTarget, screen pixels
  std::unordered_map<const Canvas*, float> fit_;  // growth each root's middle content allows
  std::unordered_set<const Canvas*> modal_;
  float sharedFit_ = std::numeric_limits<float>::infinity();  // what every other root allows
};

}  // namespace pourly
