#!/usr/bin/env bash
# cmake/check_layers.cmake on a copy of the sources: the copy as it is passes, and each include
# that reaches above its layer (or a folder in no layer) fails the check with its file named.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fails=0

fresh() {
  rm -rf "$dir/src" "$dir/server"
  cp -r "$root/src" "$root/server" "$dir/"
}
check() { cmake -DSOURCE_DIR="$dir/src" -P "$root/cmake/check_layers.cmake" 2>&1; }

fresh
if ! out=$(check); then
  echo "FAIL: the sources as they are: $out"
  fails=$((fails + 1))
fi

# name | file (under the copy) | line added to it | "pass" or the text the failure must show
cases=(
  "a lower game folder reaching up|src/ads/vast_text.h|#include \"level/game_manager.h\"|src/ads/vast_text.h: #include \"level/game_manager.h\""
  "a folder beside another|src/backend/records.h|#include \"services/devlogger.h\"|src/backend/records.h: #include \"services/devlogger.h\""
  "progress reaching the menus|src/progress/next_level.h|#include <menus/pop_in.h>|src/progress/next_level.h: #include <menus/pop_in.h>"
  "the game reaching the app|src/menus/pop_in.h|#include \"app/game_hooks.h\"|src/menus/pop_in.h: #include \"app/game_hooks.h\""
  "the engine reaching the game|src/platform/core/log.h|#include \"menus/pop_in.h\"|src/platform/core/log.h: #include \"menus/pop_in.h\""
  "the server reaching the engine|server/games.h|#include \"platform/core/log.h\"|server/games.h: #include \"platform/core/log.h\""
  "the server reaching the game|server/games.h|#include \"backend/records.h\"|server/games.h: #include \"backend/records.h\""
  "a higher game folder reaching down|src/menus/pop_in.h|#include \"backend/records.h\"|pass"
  "the server on base|server/games.h|#include \"base/percent_decoding.h\"|pass"
  "an engine module reaching up|src/platform/ui/text.h|#include \"platform/render/camera.h\"|src/platform/ui/text.h: #include \"platform/render/camera.h\""
  "an engine module beside another|src/platform/input/input.h|#include \"platform/store/player_prefs.h\"|src/platform/input/input.h: #include \"platform/store/player_prefs.h\""
  "the core reaching a module|src/platform/core/log.h|#include \"platform/input/input.h\"|src/platform/core/log.h: #include \"platform/input/input.h\""
  "an engine module reaching down|src/platform/render/camera.h|#include \"platform/ui/text.h\"|pass"
  "the game on an engine internal|src/level/rotate.h|#include \"platform/net/internal/http_pump.h\"|src/level/rotate.h: #include \"platform/net/internal/http_pump.h\""
  "the app on an engine internal|src/app/game_hooks.h|#include \"platform/net/internal/http_pump.h\"|pass"
  "the engine naming the game|src/platform/core/log.h|const char* kName = \"Pourly\";|src/platform/core/log.h: names the game"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file line want <<<"$c"
  fresh
  echo "$line" >>"$dir/$file"
  if out=$(check); then got=pass; else got=fail; fi
  if [ "$want" = pass ]; then
    [ "$got" = pass ] || { echo "FAIL: $name: rejected: $out"; fails=$((fails + 1)); }
  elif [ "$got" = pass ] || [[ "$out" != *"$want"* ]]; then
    echo "FAIL: $name: wanted a failure naming '$want', got: $got $out"
    fails=$((fails + 1))
  fi
done

fresh
mkdir "$dir/src/extra"
if out=$(check) || [[ "$out" != *"src/extra: a folder in no layer"* ]]; then
  echo "FAIL: a folder in no layer passed: $out"
  fails=$((fails + 1))
fi

fresh
mkdir "$dir/src/platform/extra"
if out=$(check) || [[ "$out" != *"src/platform/extra: a module in no row"* ]]; then
  echo "FAIL: an engine module in no row passed: $out"
  fails=$((fails + 1))
fi

[ "$fails" -eq 0 ] && echo "check_layers: all cases as expected"
exit "$fails"
