# Fails the build when a file reaches into a layer above its own:
#   src/platform (the engine) includes no game folder, no app layer and no server;
#   the game folders include no SDL, Box2D, curl or SQLite header, no app layer and no server;
#   nothing under src/ includes the test scene kit.
# Run as `cmake -DSOURCE_DIR=<src> -P check_layers.cmake` on every build.
set(game_folders level progress backend leaderboard ads services menus)
list(JOIN game_folders "|" game_alternatives)
set(engine_forbidden "#include[ \t]*[\"<]((${game_alternatives}|game|app|kit)/|server/)")
set(game_forbidden "#include[ \t]*[\"<]((SDL2?/|SDL[_a-z]*\\.h)|box2d/|curl/|sqlite3|app/|kit/|server/)")

set(violations "")
function(check_folder pattern forbidden)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${pattern}/*.h" "${SOURCE_DIR}/${pattern}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" hits REGEX "${forbidden}")
    foreach(hit ${hits})
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      string(STRIP "${hit}" hit)
      list(APPEND violations "src/${rel}: ${hit}")
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_folder(platform "${engine_forbidden}")
# base/ sits under every layer, the reference backend's too: the standard library only.
check_folder(base "#include[ \t]*\"([^b]|b[^a]|ba[^s]|bas[^e]|base[^/])")
check_folder(app "#include[ \t]*[\"<]kit/")
foreach(folder ${game_folders})
  check_folder(${folder} "${game_forbidden}")
endforeach()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "layer check: these includes reach above their layer:\n  ${listed}\n"
                      "(see docs/architecture.md)")
endif()
