#!/usr/bin/env bash
# bench/pour_ratio on figures measured before: it prints the ratios when every figure is there,
# and stops with the missing one named when a counter or a side's frame function cannot be read
# (a renamed counter, two sides folded into one function).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v callgrind_annotate >/dev/null || { echo "no callgrind_annotate (valgrind): skipped"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fails=0

# As Google Benchmark writes it: the counters' names quoted.
csv() { # engine_ms bare_ms bullets_ms
  printf 'name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,'
  printf 'error_occurred,error_message,"bare_ms","bullets_ms","engine_ms"\n'
  printf '"BM_Pour/540/real_time",3,1,1,ms,,,,,,%s,%s,%s\n' "$2" "$3" "$1"
}
callgrind() { # the side functions to list, each "name instructions"
  printf 'version: 1\ncreator: test\ncmd: bench_pour\nevents: Ir\nfl=bench_pour.cpp\nfn=main\n0 1\n'
  local side name count
  for side in "$@"; do
    read -r name count <<<"$side"
    printf 'cfn=pourly::(anonymous namespace)::%s(pourly::X&)\ncalls=1 0\n0 %s\n' "$name" "$count"
  done
  for side in "$@"; do
    read -r name count <<<"$side"
    printf 'fn=pourly::(anonymous namespace)::%s(pourly::X&)\n0 %s\n' "$name" "$count"
  done
}
expect() { # name, wanted exit code, text the output must hold
  local name=$1 code=$2 text=$3 got=0 output
  output=$(POUR_RATIO_FILES="$dir" "$root/bench/pour_ratio" 540 2>&1) || got=$?
  if [[ $got != "$code" || $output != *"$text"* ]]; then
    echo "FAIL $name: exit $got, output:"
    echo "$output"
    fails=$((fails + 1))
  else
    echo "ok $name"
  fi
}

csv 6 2 3 >"$dir/times.csv"
callgrind "EngineFrame 3000" "BareFrame 1000" "BulletsFrame 1500" >"$dir/pour.out"
expect "every figure" 0 "instructions                 3000           1000           1500      3.000        2.000"

callgrind "EngineFrame 3000" "BareFrame 1000" >"$dir/pour.out"
expect "a side folded away" 1 "no BulletsFrame instructions"

callgrind "EngineFrame 3000" "BareFrame 1000" "BulletsFrame 1500" >"$dir/pour.out"
printf 'name,iterations,"engine_ms"\n"BM_Pour/540/real_time",3,6\n' >"$dir/times.csv"
expect "a counter missing" 1 "no bare_ms"

csv 6 0 3 >"$dir/times.csv"
expect "a zero figure" 1 "no bare_ms"

exit $((fails > 0))
