#pragma once
// What every UI element shares: a rectangle of `size` reference pixels centred
// on its transform's position relative to its canvas (scaled by the transform's
// scale relative to the canvas; rotation is ignored).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_geometry.h"

namespace pourly {

class Canvas;
template <class T>
class Describer;

class UiElement : public Component {
 public:
  Vec2 size{100, 100};

  // The nearest Canvas at or above this object; nullptr when it is not UI.
  Canvas* canvas() const;
  UiRect referenceRect() const;
  // On the running engine's screen; min is the top-left corner.
  UiRect screenRect() const;
  // Placed for the screen's shape (UiLayout; for many elements, make one UiLayout).
  UiRect screenRect(const UiScreenMap& map) const;

  // Takes part in pointer hits (blocks what lies under it).
  virtual bool raycastTarget() const { return false; }

  void Awake() override;

 protected:
  // Adds the shared "size" field to a UI type's description.
  template <class T>
  static void DescribeElement(Describer<T>& d) {
    d.template field<Vec2>("size", &T::size);
  }
};

}  // namespace pourly
