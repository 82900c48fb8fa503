#!/usr/bin/env bash
# Peak memory and time of one thread over a log of N distinct file names (default 2,000,000)
# at FILELOWMEM 0 with the default reports, with and without the Request Report: the
# difference is what the Request Report's tree costs beside the store. RUNS runs each
# (default 5); prints the median and the range of wall seconds, CPU seconds and peak MiB.
#   bench/distinct_names.sh [PATH/TO/ovelin] [N]
# Without a binary it builds build-release (Release). Peak RSS comes from /usr/bin/time
# (Debian package time). The log goes to $BENCH_DIR (default /tmp/ovelin-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
ovelin=${1:-}
n=${2:-2000000}
dir=${BENCH_DIR:-/tmp/ovelin-bench}
mkdir -p "$dir"
[ -x /usr/bin/time ] || { echo "distinct_names.sh: install the Debian package time" >&2; exit 1; }
if [ -z "$ovelin" ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
  cmake --build build-release -j 4 >/dev/null
  ovelin=build-release/ovelin
fi

# The same log as bench/memory.sh: one line per name, /DirK/PageI.html.
log=$dir/distinct-capitals-$n.log
[ -s "$log" ] || awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++)
  printf "192.0.2.%d - - [01/Mar/2024:10:%02d:00 +0000] \"GET /Dir%d/Page%d.html HTTP/1.1\" 200 %d \"-\" \"Mozilla/5.0\"\n",
         i % 250, (i / 1000) % 60, i % 97, i, i % 5000 }' >"$log"

measure() {  # label, then extra ovelin arguments
  local label=$1 t
  shift
  t=$(mktemp)
  for _ in $(seq "${RUNS:-5}"); do
    /usr/bin/time -f "%e %U %S %M" -a -o "$t" "$ovelin" -G '+COUTPUT PLAIN' +O/dev/null \
      '+CFILELOWMEM 0' '+CTHREADS 1' "$@" "$log" >/dev/null 2>&1
  done
  python3 - "$t" "$label" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l[:1].isdigit()]
wall = [float(r[0]) for r in rows]
cpu = [float(r[1]) + float(r[2]) for r in rows]
mib = [int(r[3]) / 1024 for r in rows]
def f(v, p): return f"{statistics.median(v):{p}} ({min(v):{p}}-{max(v):{p}})"
print(f"{sys.argv[2]:<24} wall s {f(wall, '.2f')}  cpu s {f(cpu, '.2f')}  peak MiB {f(mib, '.1f')}")
PY
  rm -f "$t"
}

echo "$n distinct file names, FILELOWMEM 0, one thread, medians (min-max) of ${RUNS:-5}:"
measure "default reports"
measure "Request Report off" '+CREQUEST OFF'
