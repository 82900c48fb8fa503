#!/usr/bin/env bash
# Writes the reports of the generated combined log under several settings (default; computer
# output; each LOWMEM level for every kind; case-insensitive requests) into DIR, or compares
# them with the ones already there, so a speed change can be checked for identical results.
#   bench/compare_reports.sh save DIR [LINES]
#   bench/compare_reports.sh check DIR [LINES]
# OVELIN_ARGS, when set, is one more argument of every run (OVELIN_ARGS="+CTHREADS 7" checks
# that seven reading threads give the reports saved with one).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:?usage: compare_reports.sh save|check DIR [LINES]}
dir=${2:?usage: compare_reports.sh save|check DIR [LINES]}
log=${BENCH_DIR:-/tmp/ovelin-bench}/combined_${3:-1000000}.log
bin=build-release/ovelin
mkdir -p "$dir"
run() {  # name, extra arguments...
  local name=$1; shift
  local target=$dir/$name
  [ "$mode" = check ] && target=$dir/$name.new
  "$bin" -G "+O$target.out" "-CRUNTIME OFF" ${OVELIN_ARGS:+"$OVELIN_ARGS"} "$@" "$log" 2>"$target.err" >/dev/null || true
  if [ "$mode" = check ]; then
    if cmp -s "$dir/$name.out" "$target.out" && cmp -s "$dir/$name.err" "$target.err"; then
      echo "same      $name"
    else
      echo "DIFFERENT $name"; status=1
    fi
  fi
}
status=0
run plain
run computer "-COUTPUT COMPUTER"
for level in 1 2 3; do
  run lowmem$level "-COUTPUT COMPUTER" "-CFILELOWMEM $level" "-CHOSTLOWMEM $level" \
    "-CREFLOWMEM $level" "-CBROWLOWMEM $level" "-CUSERLOWMEM $level" "-CVHOSTLOWMEM $level"
done
run case "-COUTPUT COMPUTER" "-CCASE INSENSITIVE"
exit $status
