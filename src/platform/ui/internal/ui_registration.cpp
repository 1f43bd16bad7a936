/*
 * Ties each UI component class to the name string it is registered under; the calls do not depend
 * on one another, and Register is instantiated per class, so each class's header is included here.
 */
#include "platform/ui/internal/ui_registration.h"

#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/internal/vertical_layout_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace pourly {

void RegisterUiTypes() {
  TypeRegistry::Register<Canvas>("Canvas");
  TypeRegistry::Register<Text>("Text");
  TypeRegistry::Register<Image>("Image");
  TypeRegistry::Register<Button>("Button");
  TypeRegistry::Register<Slider>("Slider");
  TypeRegistry::Register<InputField>("InputField");
  TypeRegistry::Register<EventSystem>("EventSystem");
  // Registered like the rest, although its header sits among the UI's internals.
  TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
}

}  // namespace pourly
