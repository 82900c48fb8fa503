#!/usr/bin/env bash
# Times the cache files on the generated combined log: one run over the log, the same run
# writing a cache as well (what writing costs), and a run over that cache instead of the log
# (what reading a cache saves), each with the default reports and with the General Summary
# only (where reading is nearly all the work). Prints the fastest and median CPU seconds of
# RUNS runs (default 5) of each, and the ratios.
#   bench/cache_release.sh [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
. bench/generated_log.sh
log=$(generated_log "$lines")
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j 4 >/dev/null
bin=build-release/ovelin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" -G "+O$work/report" "+CCACHEOUTFILE $work/log.cache" "$log" 2>/dev/null
echo "cache of $log: $(wc -c < "$work/log.cache") bytes, $(wc -l < "$work/log.cache") lines"
measure() {  # name, arguments...
  local name=$1; shift
  local t=$work/$name.times
  for i in $(seq "${RUNS:-5}"); do
    rm -f "$work/out.cache"
    /usr/bin/time -f "%U %S" -a -o "$t" "$bin" -G "+O$work/report" "$@" >/dev/null 2>&1
  done
}
measure log "$log"
measure log+write "+CCACHEOUTFILE $work/out.cache" "$log"
measure cache "+U$work/log.cache"
measure log-summary "+CALL OFF" "+CGENERAL ON" "$log"
measure cache-summary "+CALL OFF" "+CGENERAL ON" "+U$work/log.cache"
python3 - "$work" <<'PY'
import statistics, sys
def cpu(name):
    rows = [l.split() for l in open(f"{sys.argv[1]}/{name}.times") if l[:1].isdigit()]
    return sorted(float(r[0]) + float(r[1]) for r in rows)
names = ("log", "log+write", "cache", "log-summary", "cache-summary")
runs = {n: cpu(n) for n in names}
for n, c in runs.items():
    print(f"{n:14s} cpu s: min {c[0]:.3f} median {statistics.median(c):.3f}")
log, write, cache, logSum, cacheSum = (max(runs[n][0], 0.005) for n in names)
print(f"whole run over the cache instead of the log: {log / cache:.1f} times faster")
print(f"reading alone (General Summary only): {logSum / cacheSum:.1f} times faster")
print(f"writing the cache as well: +{100 * (write - log) / log:.1f}% of the run")
PY
