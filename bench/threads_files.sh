#!/usr/bin/env bash
# Times the whole default run over the generated combined log cut into many files (the
# rotated logs of a busy site): FILES pieces of equal size (default 2000, 300 and 50, about
# 50 KB, 500 KB and 4 MB each for 1,000,000 lines), each set with 1, 2, 4 and 8 reading
# threads, and checks that every thread count writes the same report. Medians of RUNS runs.
#   bench/threads_files.sh [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
runs=${RUNS:-3}
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j 4 >/dev/null
bin=$PWD/build-release/ovelin
. bench/generated_log.sh
log=$(generated_log "$lines" --numeric-hosts)
printf '%-7s %10s %8s %8s %8s\n' files "bytes each" threads "wall s" "cpu s"
for files in ${FILES:-2000 300 50}; do
  pieces=$(mktemp -d)
  split -n "l/$files" -d -a 5 "$log" "$pieces/part_"
  each=$(($(stat -c %s "$log") / files))
  for threads in 1 2 4 8; do
    t=$(mktemp)
    for _ in $(seq "$runs"); do
      /usr/bin/time -f "%e %U %S" -a -o "$t" "$bin" -G "-CRUNTIME OFF" "+CTHREADS $threads" \
        "+O$pieces/report-$threads.html" "$pieces"/part_* >/dev/null 2>&1
    done
    python3 - "$files" "$each" "$threads" "$t" <<'PY'
import statistics, sys
files, each, threads, path = sys.argv[1:]
rows = [l.split() for l in open(path) if l[:1].isdigit()]
wall = statistics.median(float(r[0]) for r in rows)
cpu = statistics.median(float(r[1]) + float(r[2]) for r in rows)
print(f"{files:<7} {int(each):>10,} {threads:>8} {wall:>8.3f} {cpu:>8.3f}")
PY
    rm -f "$t"
    cmp -s "$pieces/report-1.html" "$pieces/report-$threads.html" ||
      echo "DIFFERENT report with $threads threads"
  done
  rm -rf "$pieces"
done
