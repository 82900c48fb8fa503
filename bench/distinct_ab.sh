#!/usr/bin/env bash
# Times two ovelin binaries in alternation, RUNS times each (default 5), on logs of N distinct
# names (default 2,000,000): the distinct file names of bench/memory.sh, and as many distinct
# IPv4 hosts (10.a.b.c in order). Prints each one's fastest and median CPU seconds and its
# peak MiB: how the item tables' hash and growth fare when every line adds a name.
#   bench/distinct_ab.sh BINARY_A BINARY_B [N]
# (each binary needs the lang/ directory beside it, as in build-release/). Logs go to
# $BENCH_DIR (default /tmp/ovelin-bench).
set -euo pipefail
a=${1:?usage: distinct_ab.sh BINARY_A BINARY_B [N]}
b=${2:?usage: distinct_ab.sh BINARY_A BINARY_B [N]}
n=${3:-2000000}
dir=${BENCH_DIR:-/tmp/ovelin-bench}
mkdir -p "$dir"
[ -x /usr/bin/time ] || { echo "distinct_ab.sh: install the Debian package time" >&2; exit 1; }
files=$dir/distinct-capitals-$n.log
hosts=$dir/distinct-hosts-$n.log
[ -s "$files" ] || awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++)
  printf "192.0.2.%d - - [01/Mar/2024:10:%02d:00 +0000] \"GET /Dir%d/Page%d.html HTTP/1.1\" 200 %d \"-\" \"Mozilla/5.0\"\n",
         i % 250, (i / 1000) % 60, i % 97, i, i % 5000 }' >"$files"
[ -s "$hosts" ] || awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++)
  printf "10.%d.%d.%d - - [01/Mar/2024:10:%02d:00 +0000] \"GET /p%d.html HTTP/1.1\" 200 %d \"-\" \"Mozilla/5.0\"\n",
         int(i / 65536) % 256, int(i / 256) % 256, i % 256, (i / 1000) % 60, i % 100, i % 5000 }' >"$hosts"
for log in "$files" "$hosts"; do
  ta=$(mktemp); tb=$(mktemp)
  for _ in $(seq "${RUNS:-5}"); do
    /usr/bin/time -f "%U %S %M" -a -o "$ta" "$a" -G '+COUTPUT PLAIN' +O/dev/null "$log" >/dev/null 2>&1
    /usr/bin/time -f "%U %S %M" -a -o "$tb" "$b" -G '+COUTPUT PLAIN' +O/dev/null "$log" >/dev/null 2>&1
  done
  python3 - "$(basename "$log")" "$a" "$ta" "$b" "$tb" <<'PY'
import statistics, sys
for name, path in ((sys.argv[2], sys.argv[3]), (sys.argv[4], sys.argv[5])):
    rows = [l.split() for l in open(path) if l[:1].isdigit()]
    cpu = sorted(float(r[0]) + float(r[1]) for r in rows)
    peak = max(int(r[2]) for r in rows) / 1024
    print(f"{sys.argv[1]}: {name}: cpu s min {cpu[0]:.2f} median {statistics.median(cpu):.2f}  peak {peak:.0f} MiB")
PY
  rm -f "$ta" "$tb"
done
