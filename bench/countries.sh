#!/usr/bin/env bash
# Times the whole default run (XHTML report and charts, the default thread count) of the
# release binary on the generated log of numerical hosts, without and with GEOIPFILE, in
# alternation RUNS times each (default 5), and prints each one's median wall and CPU seconds,
# median peak memory and the cost of the country look-ups (the budget is 10 % of the time).
#   bench/countries.sh [LINES] [DATABASE]
# LINES defaults to 1000000; DATABASE to build/geoip/geo-whois-asn-country.mmdb, fetched by
# make geoip when missing. The log is made once by genlog.py --numeric-hosts in BENCH_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
database=${2:-build/geoip/geo-whois-asn-country.mmdb}
dir=${BENCH_DIR:-/tmp/ovelin-bench}
genlog=${GENLOG:-../shared/bench/genlog.py}
log=$dir/numeric_${lines}.log
mkdir -p "$dir"
[ -s "$log" ] || python3 "$genlog" "$lines" --numeric-hosts >"$log"
[ -s "$database" ] || make geoip >/dev/null
database=$(readlink -f "$database")
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j "${JOBS:-4}" >/dev/null
out=$(mktemp -d)
t0=$(mktemp); t1=$(mktemp)
for _ in $(seq "${RUNS:-5}"); do
  /usr/bin/time -f "%e %U %S %M" -a -o "$t0" build-release/ovelin -G "+O$out/report.html" \
    "$log" >/dev/null 2>&1
  /usr/bin/time -f "%e %U %S %M" -a -o "$t1" build-release/ovelin -G "+O$out/report.html" \
    "+CGEOIPFILE $database" "$log" >/dev/null 2>&1
done
grep -q "France" "$out/report.html" || { echo "countries.sh: no countries in the report" >&2; exit 1; }
python3 - "$t0" "$t1" "$lines" "$database" <<'PY'
import os, statistics, sys
def medians(path):
    rows = [l.split() for l in open(path) if l[:1].isdigit()]
    wall = statistics.median(float(r[0]) for r in rows)
    cpu = statistics.median(float(r[1]) + float(r[2]) for r in rows)
    rss = statistics.median(int(r[3]) for r in rows)
    spread = max(float(r[0]) for r in rows) - min(float(r[0]) for r in rows)
    return wall, cpu, rss, spread, len(rows)
w0, c0, m0, s0, n = medians(sys.argv[1])
w1, c1, m1, s1, _ = medians(sys.argv[2])
size = os.path.getsize(sys.argv[4]) / 1024
print(f"{sys.argv[3]} lines of numerical hosts, {n} runs each, medians:")
print(f"  without GEOIPFILE: wall {w0:.3f} s (spread {s0:.3f})  cpu {c0:.3f} s  peak {m0} KiB")
print(f"  with GEOIPFILE:    wall {w1:.3f} s (spread {s1:.3f})  cpu {c1:.3f} s  peak {m1} KiB")
print(f"  look-ups add {100 * (w1 / w0 - 1):+.1f} % wall, {100 * (c1 / c0 - 1):+.1f} % cpu, "
      f"{m1 - m0:+d} KiB peak (database {size:.0f} KiB mapped)")
PY
rm -rf "$out" "$t0" "$t1"
