#pragma once
// Pointer input for the UI, run before behaviours update each frame:
// - a press hit-tests the active UI elements, highest canvas sortOrder first,
//   then the last drawn first; the hit element (or the nearest Button, Slider or
//   InputField above it) becomes the selection when it is interactable;
//   a press on anything else clears the selection;
// - a press that lands on any raycast target of a shown canvas (a panel, its
//   shade, a switched-off button) belongs to the UI: pressOnUi() says so until
//   the next press, so the world under it never sees the press or its drag;
// - a release over the pressed button (still interactable) clicks it;
// - while a pressed slider is held, the pointer's x sets its value;
// - the selected input field takes this frame's typed text, and Enter submits it, while it is
//   shown and nothing is drawn over it (textField());
// - after the frame, every active VerticalLayoutGroup places its children.
// SetUpEngine adds it to every engine, as it adds every subsystem of the engine.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace pourly {

class UiElement;
class Canvas;
class InputField;
class VerticalLayoutGroup;

class UiSystem : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kBeforeUpdate | kAfterFrame | kSceneChange, frame_rank::kUi};
  static UiSystem& Get();  // of the running engine

  GameObject* selected() const { return selected_.get(); }
  // The field typed text goes to: the selected input field while it is shown, interactable and
  // not covered by anything drawn over its middle (a panel on top of the name entry); otherwise
  // none, and keys that a field would take as text (+, =, -) stay keys for the game.
  InputField* textField() const;
  void SetSelected(GameObject* go) { selected_ = go; }
  // The current (or last) press began over the UI.
  bool pressOnUi() const { return pressOnUi_; }
  // Buttons clicked by the pointer so far in the run (a click sound follows it).
  uint64_t clicks() const { return clicks_; }

  // Every active, enabled element in draw order: canvases by sortOrder (ties in
  // creation order), each canvas's tree depth-first in child order. Nested
  // canvases are drawn on their own sortOrder.
  static std::vector<UiElement*> DrawOrder();
  // The front element with raycastTarget() under a screen point, or nullptr. With a minimum
  // target set, a point beside an interactable control, within the control's rectangle grown
  // to that size and on nothing else in front, hits the nearest such control.
  static UiElement* HitTest(Vec2 screen);
  // The least width and height, in screen pixels, that a control takes presses in (a
  // fingertip's size on a touch screen, which only the host knows); 0: the drawn rectangle.
  void SetMinimumTarget(float pixels) { minimumTarget_ = pixels; }
  float minimumTarget() const { return minimumTarget_; }

  void BeforeUpdate() override;
  void AfterFrame() override;
  void BeforeSceneChange() override;

  // A canvas or layout group was switched on: they are looked up again before the next use.
  // Otherwise the ones found last stay, less those switched off or gone since, so frames do
  // not search every object of the scene for them.
  void UiSwitchedOn() { found_ = false; }

 private:
  void FindUi();
  bool found_ = false;
  std::vector<Ref<Canvas>> canvases_;  // in creation order
  std::vector<Ref<VerticalLayoutGroup>> groups_;
  Ref<GameObject> selected_;
  Ref<GameObject> pressed_;  // what the current press landed on (a Button or Slider)
  bool pressOnUi_ = false;
  uint64_t clicks_ = 0;
  float minimumTarget_ = 0;
};

}  // namespace pourly
