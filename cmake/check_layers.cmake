# Fails the build when a file reaches into a layer above its own:
#   src/platform (the engine) includes no game folder, no app layer and no server;
#   the game folders include no SDL, Box2D, curl or SQLite header, no app layer and no server,
#   and each includes only the game folders below it (game_order);
#   the engine's modules include only the modules below them (engine_order);
#   server/ includes nothing of src/ but base/;
#   nothing under src/ includes the test scene kit.
# Run as `cmake -DSOURCE_DIR=<src> -P check_layers.cmake` on every build.
set(game_folders level progress backend leaderboard ads services menus settings)
list(JOIN game_folders "|" game_alternatives)
set(engine_forbidden "#include[ \t]*[\"<]((${game_alternatives}|game|app|kit)/|server/)")
set(game_forbidden "#include[ \t]*[\"<]((SDL2?/|SDL[_a-z]*\\.h)|box2d/|curl/|sqlite3|app/|kit/|server/)")

set(violations "")
# Every include under <root>/<folder> that matches `forbidden`, named by its path from the
# repository's top.
function(check_tree root folder forbidden)
  file(GLOB_RECURSE files "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" hits REGEX "${forbidden}")
    foreach(hit ${hits})
      file(RELATIVE_PATH rel "${SOURCE_DIR}/.." "${file}")
      string(STRIP "${hit}" hit)
      list(APPEND violations "${rel}: ${hit}")
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(check_folder pattern forbidden)
  check_tree("${SOURCE_DIR}" "${pattern}" "${forbidden}")
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_folder(platform "${engine_forbidden}")
# base/ sits under every layer, the reference backend's too: the standard library only.
check_folder(base "#include[ \t]*\"([^b]|b[^a]|ba[^s]|bas[^e]|base[^/])")
check_folder(app "#include[ \t]*[\"<]kit/")
foreach(folder ${game_folders})
  check_folder(${folder} "${game_forbidden}")
endforeach()

# ---- The game folders in their order, and the reference backend ----
# Each row of game_order includes only the rows before it; folders of one row stand beside each
# other and include none of the others. A call upward goes through a class-wide event
# (`MyEvent`) or a hook. Every folder right under src/ has its place, so a new one cannot slip
# past the check.
set(game_order settings "backend services progress" ads leaderboard level menus)
set(other_src_folders platform base app)

# Holds the folders right under src/<under> (under: "" or "platform/") to `order`: a folder
# includes only the folders of the rows before its own, and every folder there has a row or is
# one of `others`; one that has not is named with `unplaced`.
function(check_order under order others unplaced)
  string(REPLACE " " ";" members "${order}")
  set(below "")
  foreach(row ${order})
    string(REPLACE " " ";" row_folders "${row}")
    foreach(folder ${row_folders})
      set(higher ${members})
      list(REMOVE_ITEM higher ${below} ${folder})
      if(higher)
        list(JOIN higher "|" higher_alternatives)
        check_folder(${under}${folder} "#include[ \t]*[\"<]${under}(${higher_alternatives})/")
      endif()
    endforeach()
    list(APPEND below ${row_folders})
  endforeach()
  file(GLOB entries LIST_DIRECTORIES true "${SOURCE_DIR}/${under}*")
  foreach(entry ${entries})
    get_filename_component(name "${entry}" NAME)
    list(FIND members "${name}" at)
    list(FIND others "${name}" other)
    if(IS_DIRECTORY "${entry}" AND at EQUAL -1 AND other EQUAL -1)
      list(APPEND violations "src/${under}${name}: ${unplaced} (cmake/check_layers.cmake)")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# server/ is a program of its own: the standard library, its databases and HTTP daemon, and
# src/base; nothing of the engine, the game, the app or the scene kit.
function(check_server)
  list(JOIN game_folders "|" game_alternatives)
  set(forbidden "#include[ \t]*[\"<]((platform|app|kit|${game_alternatives})/|SDL|box2d/|curl/)")
  check_tree("${SOURCE_DIR}/.." server "${forbidden}")
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_order("" "${game_order}" "${other_src_folders}" "a folder in no layer")
check_server()

# ---- the engine's modules in their order ----
# As the game folders: each row includes only the modules of the rows before it, and the modules
# of one row none of each other; every folder right under src/platform has its place.
set(engine_order core "input store net sdk physics" audio device ui render host web)

check_order(platform/ "${engine_order}" "" "a module in no row")

# ---- engine: game-free and internal headers ----
# The engine names nothing of this game. Besides the includes checked above, the word "pourly"
# may appear in src/platform only as the C++ namespace (`namespace pourly`, `pourly::`) and as the
# build's own definitions (POURLY_ASSETS_DIR, POURLY_VERSION); the program's name, data folder,
# window title and variables come from the app (GameHooks, ParseAppFlags). src/platform/web is
# left out until the page's interface (Module.pourly, the pourly_* exports) has a name of its own.
function(check_engine_names)
  file(GLOB_RECURSE files "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp")
  list(FILTER files EXCLUDE REGEX "/platform/web/")
  foreach(file ${files})
    file(STRINGS "${file}" hits REGEX "[Pp][Oo][Uu][Rr][Ll][Yy]")
    foreach(hit ${hits})
      string(REGEX REPLACE "namespace pourly|pourly::|POURLY_ASSETS_DIR|POURLY_VERSION" "" rest
                           "${hit}")
      if(rest MATCHES "[Pp][Oo][Uu][Rr][Ll][Yy]")
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
        string(STRIP "${hit}" hit)
        list(APPEND violations "src/${rel}: names the game: ${hit}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# What an engine module keeps for itself sits under its internal/ folder; no game folder
# includes it (the app, the tests and the tools may).
function(check_engine_internals)
  foreach(folder ${game_folders})
    check_folder(${folder} "#include[ \t]*[\"<]platform/[a-z_]+/internal/")
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_engine_names()
check_engine_internals()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "layer check: these includes reach above their layer:\n  ${listed}\n"
                      "(see docs/architecture.md)")
endif()
