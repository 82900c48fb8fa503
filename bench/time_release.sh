#!/usr/bin/env bash
# Times the release binary on the generated combined log RUNS times (default 9) and prints the
# fastest and the median CPU seconds (user + system): on a shared machine the fastest run is
# the steadiest measure of a change.
#   bench/time_release.sh [LINES] [-- extra ovelin arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=1000000
if [ $# -gt 0 ] && [ "$1" != "--" ]; then lines=$1; shift; fi
[ "${1:-}" = "--" ] && shift
log=${BENCH_DIR:-/tmp/ovelin-bench}/combined_${lines}.log
[ -s "$log" ] || { echo "time_release.sh: no $log (run bench/run_peers.sh $lines once)" >&2; exit 2; }
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j 6 >/dev/null
t=$(mktemp)
out=$(mktemp)
for _ in $(seq "${RUNS:-9}"); do
  /usr/bin/time -f "%e %U %S" -a -o "$t" build-release/ovelin -G "+O$out" "$@" "$log" >/dev/null 2>&1
done
python3 - "$t" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l[:1].isdigit()]
cpu = sorted(float(r[1]) + float(r[2]) for r in rows)
wall = sorted(float(r[0]) for r in rows)
print(f"cpu s: min {cpu[0]:.3f} median {statistics.median(cpu):.3f}   wall s: min {wall[0]:.3f} median {statistics.median(wall):.3f}")
PY
rm -f "$t" "$out"
