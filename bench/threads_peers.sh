#!/usr/bin/env bash
# Builds ovelin for speed and times the whole default run on generated combined logs (1,000,000
# and 10,000,000 lines unless LINES are given) with 1, 2, 4 and 8 reading threads and with as
# many as there are cores, beside GoAccess, Webalizer and `wc -l` (the shared peers script times
# the peers once per log, with one thread). Each ovelin row is the median wall and CPU time of
# RUNS runs (default 3) and the largest peak memory. Quote ratios from one run of this script.
#   bench/threads_peers.sh [LINES...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh bench
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j 4 >/dev/null
peers=${PEERS_SCRIPT:-}
for candidate in ../shared/bench/peers.sh ../../shared/bench/peers.sh; do
  [ -n "$peers" ] || [ ! -f "$candidate" ] || peers=$(cd "$(dirname "$candidate")" && pwd)/peers.sh
done
dir=${BENCH_DIR:-/tmp/ovelin-bench}
runs=${RUNS:-3}
bin=$PWD/build-release/ovelin
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
for lines in "${sizes[@]}"; do
  BENCH_DIR=$dir RUNS=$runs bash "$peers" "$bin" "$lines" -- "+CTHREADS 1"
  log=$dir/combined_${lines}.log
  echo "ovelin by reading threads, $lines lines:"
  printf '%-8s %8s %8s %8s %11s\n' threads "wall s" "cpu s" "peak MB" lines/s
  for threads in 1 2 4 8 "$(nproc)"; do
    t=$(mktemp)
    "$bin" -G "+O$dir/threads-report.html" "+CTHREADS $threads" "$log" >/dev/null 2>&1 || true
    for _ in $(seq "$runs"); do
      /usr/bin/time -f "%e %U %S %M" -a -o "$t" "$bin" -G "+O$dir/threads-report.html" \
        "+CTHREADS $threads" "$log" >/dev/null 2>&1
    done
    python3 - "$threads" "$t" "$lines" <<'PY'
import statistics, sys
threads, path, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
rows = [l.split() for l in open(path) if l[:1].isdigit()]
wall = statistics.median(float(r[0]) for r in rows)
cpu = statistics.median(float(r[1]) + float(r[2]) for r in rows)
rss = max(int(r[3]) for r in rows) / 1024
print(f"{threads:<8} {wall:>8.3f} {cpu:>8.3f} {rss:>8.1f} {lines / max(wall, 1e-6):>11,.0f}")
PY
    rm -f "$t"
  done
done
