/*
 * Ties each menu behaviour's class to the string that scene files use for it, so that loading a
 * scene can create it by name.
 */
#include "menus/menus_registration.h"

#include "menus/back_key.h"
#include "menus/button_manager.h"
#include "menus/hint_script.h"
#include "menus/level_counter.h"
#include "menus/level_select_marks.h"
#include "menus/level_text_set.h"
#include "menus/locked_levels.h"
#include "menus/music_player.h"
#include "menus/pause_panel.h"
#include "menus/pop_in.h"
#include "menus/star_total.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterMenuTypes() {
  // The string, not the class name, is what stored scenes refer to: a class can be renamed freely,
  // but changing its string breaks the scenes that use it. A new behaviour of this folder needs
  // its own entry here.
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
