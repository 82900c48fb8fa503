#!/usr/bin/env bash
# What writing the JSON report costs against the XHTML report: the whole default run on the
# generated combined log with OUTPUT XHTML and with OUTPUT JSON, in alternation, RUNS times
# each (default 5), and the same with every report on (ALL ON), where the report is a larger
# share of the run. Prints the median wall and CPU seconds of each, the sizes of the two
# reports, and how much more (or less) the JSON run takes. Release build in build-release/.
#   bench/json_release.sh [LINES]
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
run() {  # name, arguments...
  local name=$1; shift
  /usr/bin/time -f "%e %U %S" -a -o "$work/$name.times" "$bin" -G "+O$work/$name.out" "$@" \
    "$log" >/dev/null 2>&1
}
for _ in $(seq "${RUNS:-5}"); do
  run xhtml "+COUTPUT XHTML"
  run json "+COUTPUT JSON"
  run xhtml-all "+COUTPUT XHTML" "+CALL ON"
  run json-all "+COUTPUT JSON" "+CALL ON"
done
python3 - "$work" <<'PY'
import os, statistics, sys
work = sys.argv[1]
def medians(name):
    rows = [l.split() for l in open(f"{work}/{name}.times") if l[:1].isdigit()]
    wall = statistics.median(float(r[0]) for r in rows)
    cpu = statistics.median(float(r[1]) + float(r[2]) for r in rows)
    return wall, cpu, len(rows)
for base, other in (("xhtml", "json"), ("xhtml-all", "json-all")):
    (bw, bc, n), (ow, oc, _) = medians(base), medians(other)
    for name, w, c in ((base, bw, bc), (other, ow, oc)):
        size = os.path.getsize(f"{work}/{name}.out")
        print(f"{name:10s} median of {n}: wall {w:.3f} s, cpu {c:.3f} s, report {size} bytes")
    print(f"  {other} against {base}: wall {100 * (ow - bw) / bw:+.1f}%, cpu {100 * (oc - bc) / bc:+.1f}%")
PY
