#!/usr/bin/env bash
# Times two ovelin binaries in alternation on the generated combined log, RUNS times each
# (default 9), and prints each one's fastest and median CPU seconds: alternating keeps a
# changing load on a shared machine from favouring either.
#   bench/ab_release.sh BINARY_A BINARY_B [LINES]
# (each binary needs the lang/ and images/ directories beside it, as in build-release/)
set -euo pipefail
a=${1:?usage: ab_release.sh BINARY_A BINARY_B [LINES]}
b=${2:?usage: ab_release.sh BINARY_A BINARY_B [LINES]}
log=${BENCH_DIR:-/tmp/ovelin-bench}/combined_${3:-1000000}.log
ta=$(mktemp); tb=$(mktemp); out=$(mktemp)
for _ in $(seq "${RUNS:-9}"); do
  /usr/bin/time -f "%U %S" -a -o "$ta" "$a" -G "+O$out" "$log" >/dev/null 2>&1
  /usr/bin/time -f "%U %S" -a -o "$tb" "$b" -G "+O$out" "$log" >/dev/null 2>&1
done
python3 - "$a" "$ta" "$b" "$tb" <<'PY'
import statistics, sys
for name, path in ((sys.argv[1], sys.argv[2]), (sys.argv[3], sys.argv[4])):
    cpu = sorted(float(r[0]) + float(r[1]) for r in (l.split() for l in open(path)) if r[:1] and r[0][:1].isdigit())
    print(f"{name}: cpu s min {cpu[0]:.3f} median {statistics.median(cpu):.3f}")
PY
rm -f "$ta" "$tb" "$out"
