/*
 * Names a canvas's scene fields and connects it to the UiSystem, which is told each time the
 * canvas is enabled.
 */
#include "platform/ui/canvas.h"

#include "platform/core/describe.h"
#include "platform/ui/ui_system.h"

namespace pourly {

void Canvas::Describe(Describer<Canvas>& d) {
  d.field("sortOrder", &Canvas::sortOrder).field("anchorToEdges", &Canvas::anchorToEdges);
}

void Canvas::Awake() {
  UiSystem::Get();
}

void Canvas::OnEnable() {
  UiSystem::Get().UiSwitchedOn();
}

}  // namespace pourly
