#include "progress/progress_registration.h"

#include "platform/core/type_registry.h"
#include "progress/button_manager.h"
#include "progress/hint_script.h"
#include "progress/level_counter.h"
#include "progress/level_text_set.h"
#include "progress/locked_levels.h"

namespace pourly {

void RegisterProgressTypes() {
  TypeRegistry::Register<ButtonManager>("ButtonManager");
  TypeRegistry::Register<HintScript>("HintScript");
  TypeRegistry::Register<LevelCounter>("LevelCounter");
  TypeRegistry::Register<LevelTextSet>("LevelTextSet");
  TypeRegistry::Register<LockedLevels>("LockedLevels");
}

}  // namespace pourly
