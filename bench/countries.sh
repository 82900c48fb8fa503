#!/usr/bin/env bash
# Times the whole default run (XHTML report and charts, the default thread count) of the
# release binary on the generated log of numerical hosts, without and with GEOIPFILE, in
# alternation RUNS times each (default 5), and prints each one's median wall and CPU seconds,
# median peak memory and the cost of the country look-ups (the budget is 10 % of the time),
# also with the Domain chart off, which the look-ups turn on.
#   bench/countries.sh [LINES] [DATABASE]
# LINES defaults to 1000000; DATABASE to build/geoip/geo-whois-asn-country.mmdb, fetched by
# make geoip when missing. The log is made once by genlog.py --numeric-hosts in BENCH_DIR,
# with HOSTS distinct hosts (default genlog's 4000).
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
database=${2:-build/geoip/geo-whois-asn-country.mmdb}
hosts=${HOSTS:-}
. bench/generated_log.sh
log=$(generated_log "$lines" --numeric-hosts ${hosts:+--hosts "$hosts"})
[ -s "$database" ] || make geoip >/dev/null
database=$(readlink -f "$database")
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j "${JOBS:-4}" >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Timed by wait4: wall time by the clock, CPU time and peak memory from the child's usage.
python3 - "${RUNS:-5}" "$lines" "$database" "$log" "$out" <<'PY'
import os, statistics, subprocess, sys, time
runs, lines, database, log, out = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
base = ["build-release/ovelin", "-G", f"+O{out}/report.html"]
# The Domain Report's chart, drawn only once there are countries, is off in the last pair, so
# that it shows the look-ups alone.
geoip = f"+CGEOIPFILE {database}"
commands = {"without GEOIPFILE": base + [log], "with GEOIPFILE": base + [geoip, log],
            "without, DOMCHART OFF": base + ["+CDOMCHART OFF", log],
            "with, DOMCHART OFF": base + ["+CDOMCHART OFF", geoip, log]}
rows = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        if status != 0:
            sys.exit(f"countries.sh: {name} GEOIPFILE: exit status {status}")
        rows[name].append((wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss))
def medians(r):
    return (statistics.median(x[0] for x in r), statistics.median(x[1] for x in r),
            int(statistics.median(x[2] for x in r)), max(x[0] for x in r) - min(x[0] for x in r))
size = os.path.getsize(database) / 1024
print(f"{log}: {lines} lines of numerical hosts, {runs} runs each (alternating), medians:")
for name in commands:
    w, c, m, spread = medians(rows[name])
    print(f"  {name + ':':23} wall {w:.3f} s (spread {spread:.3f})  cpu {c:.3f} s  "
          f"peak {m} KiB")
for pair in (("without GEOIPFILE", "with GEOIPFILE"),
             ("without, DOMCHART OFF", "with, DOMCHART OFF")):
    (w0, c0, m0, _), (w1, c1, m1, _) = medians(rows[pair[0]]), medians(rows[pair[1]])
    print(f"  {pair[1]}: {100 * (w1 / w0 - 1):+.1f} % wall, {100 * (c1 / c0 - 1):+.1f} % cpu, "
          f"{m1 - m0:+d} KiB peak (database {size:.0f} KiB mapped)")
PY
