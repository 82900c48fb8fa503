#!/usr/bin/env bash
# Times the whole default run over the logs sites keep: the generated 1,000,000-line log as one
# plain file and as 20 gzip files (at 1 thread and the default), and cut into 2,000 plain files
# of about 128 KB (at 1, 2, 4 and 8 threads); checks that every run of a set writes the same
# report. Medians of RUNS runs (default 5), wall and CPU seconds. BASE=path/to/ovelin times
# another build beside this one (the landed tree's, say), on the same files.
#   bench/rotated_logs.sh [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
runs=${RUNS:-5}
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j 4 >/dev/null
bins=("$PWD/build-release/ovelin")
[ -z "${BASE:-}" ] || bins+=("$(readlink -f "$BASE")")
. bench/generated_log.sh
log=$(generated_log "$lines" --numeric-hosts)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/plain" "$work/gz20" "$work/small"
ln -s "$log" "$work/plain/access.log"
split -n l/20 -d -a 2 "$log" "$work/gz20/access.log."
gzip -6 "$work/gz20"/access.log.*
split -n l/2000 -d -a 4 "$log" "$work/small/access.log."
default=$(nproc)
[ "$default" -le 8 ] || default=8

printf '%-8s %-6s %7s %8s %8s  %s\n' set files threads "wall s" "cpu s" binary
for set in plain gz20 small; do
  files=$(ls "$work/$set" | wc -l)
  threads_list="1 $default"
  [ "$set" != small ] || threads_list="1 2 4 8"
  for bin in "${bins[@]}"; do
    for threads in $threads_list; do
      t=$(mktemp)
      for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %U %S" -a -o "$t" "$bin" -G "-CRUNTIME OFF" "+CTHREADS $threads" \
          "+O$work/report.html" "$work/$set"/* >/dev/null 2>&1
      done
      python3 - "$set" "$files" "$threads" "$t" "$bin" <<'PY'
import statistics, sys
name, files, threads, path, binary = sys.argv[1:]
rows = [l.split() for l in open(path) if l[:1].isdigit()]
wall = statistics.median(float(r[0]) for r in rows)
cpu = statistics.median(float(r[1]) + float(r[2]) for r in rows)
spread = max(float(r[0]) for r in rows) - min(float(r[0]) for r in rows)
print(f"{name:<8} {files:<6} {threads:>7} {wall:>8.3f} {cpu:>8.3f}  {binary} (wall range {spread:.3f})")
PY
      rm -f "$t"
      if [ -f "$work/report-$set.html" ]; then
        cmp -s "$work/report-$set.html" "$work/report.html" ||
          echo "DIFFERENT report: $set, $threads threads, $bin"
      else
        mv "$work/report.html" "$work/report-$set.html"
      fi
    done
  done
done
