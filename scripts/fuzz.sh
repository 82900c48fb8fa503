#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan and UBSan on) into build-fuzz/
# and runs each for a fixed time on its seed corpus, all at once on the machine's cores.
#
#   fuzz.sh [SECONDS] [TARGET ...]     default 300 seconds, every target
#
# Each target runs in chunks of at most CHUNK seconds (default 60), one fresh process each:
# the program keeps what it allocates to the end of a run, as designed, so one process fed
# millions of inputs would grow without end.
#
# Seeds live in tests/fuzz/corpus/TARGET/ (kept small in the repository); what a run finds
# goes into build-fuzz/corpus/TARGET/ and is reused by the next run. A crash, a sanitizer
# report, a time-out or running out of memory fails the script and leaves the input in
# build-fuzz/findings/TARGET/: turn it into a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
jobs=${JOBS:-$(nproc)}
export CHUNK=${CHUNK:-60}

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVELIN_TESTS=OFF \
  -DOVELIN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cc; do targets+=("$(basename "$src" .cc)"); done
fi

run_one() {
  local target=$1 seconds=$2
  local corpus=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
  local log=build-fuzz/$target.log
  mkdir -p "$corpus" "$findings"
  local seeds=tests/fuzz/corpus/$target
  [ -d "$seeds" ] || seeds=
  local left=$seconds inputs=0 chunk
  : >"$log"
  while [ "$left" -gt 0 ]; do
    chunk=$(( left < CHUNK ? left : CHUNK ))
    if ! ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:symbolize=1 \
         UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
         "build-fuzz/$target" "$corpus" $seeds -max_total_time="$chunk" -timeout=10 \
           -rss_limit_mb=4096 -max_len=16384 -close_fd_mask=1 -print_final_stats=1 \
           -artifact_prefix="$findings/" >>"$log" 2>&1; then
      echo "fuzz $target: FAULT (see $log and $findings/)"
      grep -m 20 -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" || true
      return 1
    fi
    inputs=$(( inputs + $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" |
                          tail -1 | grep -o '[0-9]*$') ))
    left=$(( left - chunk ))
  done
  echo "fuzz $target: $inputs inputs in ${seconds} s, no fault"
}
export -f run_one

printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
