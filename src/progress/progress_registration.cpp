/*
 * Ties each behaviour class to the name by which the type registry finds it. This has to run
 * before anything looks one of these types up by name, since a lookup by type name finds
 * registered types only.
 */
#include "progress/progress_registration.h"

#include "platform/core/type_registry.h"
#include "progress/back_key.h"
#include "progress/button_manager.h"
#include "progress/hint_script.h"
#include "progress/level_counter.h"
#include "progress/level_select_marks.h"
#include "progress/level_text_set.h"
#include "progress/locked_levels.h"
#include "progress/music_player.h"
#include "progress/pause_panel.h"
#include "progress/pop_in.h"
#include "progress/star_total.h"

namespace pourly {

void RegisterProgressTypes() {
  // The string is independent of the class name: a class can be renamed freely, but changing the
  // string cuts off the scene files that use it. A new behaviour needs a line of its own here.
  TypeRegistry::Register<ButtonManager>("ButtonManager");
  TypeRegistry::Register<HintScript>("HintScript");
  TypeRegistry::Register<LevelCounter>("LevelCounter");
  TypeRegistry::Register<LevelTextSet>("LevelTextSet");
  TypeRegistry::Register<LockedLevels>("LockedLevels");
  TypeRegistry::Register<BackKey>("BackKey");
  TypeRegistry::Register<LevelSelectMarks>("LevelSelectMarks");
  TypeRegistry::Register<MusicPlayer>("MusicPlayer");
  TypeRegistry::Register<PausePanel>("PausePanel");
  TypeRegistry::Register<PopIn>("PopIn");
  TypeRegistry::Register<StarTotal>("StarTotal");
}

}  // namespace pourly
