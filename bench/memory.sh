#!/usr/bin/env bash
# Peak memory of whole runs, by what the run has to keep:
#  1. a log of N distinct file names (default 2,000,000) at LOWMEM 0 to 3 for the Request
#     Report (FILELOWMEM), against the same number of lines that repeat one name: the
#     difference over N is the memory each name costs. An alias rewrites every name and
#     one in ten is excluded, so that each level
#     keeps less: 0 the raw and the final names, 1 the final ones, 2 only the included ones,
#     3 none;
#  2. a stream of repeated lines, 100 MB and GB gigabytes (default 3), read from standard
#     input: its peak must not grow with its length.
#
#   memory.sh PATH/TO/ovelin [N] [GB]
# Peak RSS comes from /usr/bin/time (Debian package time). Files go to $BENCH_DIR
# (default /tmp/ovelin-bench).
set -euo pipefail
ovelin=${1:?usage: memory.sh PATH/TO/ovelin [N] [GB]}
n=${2:-2000000}
gb=${3:-3}
dir=${BENCH_DIR:-/tmp/ovelin-bench}
mkdir -p "$dir"
[ -x /usr/bin/time ] || { echo "memory.sh: install the Debian package time" >&2; exit 1; }

line='192.0.2.1 - - [01/Mar/2024:10:00:00 +0000] "GET /same/page.html HTTP/1.1" 200 1234 "-" "Mozilla/5.0"'
distinct=$dir/distinct-capitals-$n.log
repeated=$dir/repeated-$n.log
[ -s "$distinct" ] || awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++)
  printf "192.0.2.%d - - [01/Mar/2024:10:%02d:00 +0000] \"GET /Dir%d/Page%d.html HTTP/1.1\" 200 %d \"-\" \"Mozilla/5.0\"\n",
         i % 250, (i / 1000) % 60, i % 97, i, i % 5000 }' >"$distinct"
# yes ends by SIGPIPE when head has enough: that is not a failure of the pipeline.
repeat() { yes "$line" || true; }
[ -s "$repeated" ] || repeat | head -n "$n" >"$repeated"

peak() {  # peak RSS in kB of ovelin with the given arguments
  /usr/bin/time -f %M "$ovelin" -G '+COUTPUT PLAIN' +O/dev/null "$@" 2>&1 >/dev/null | tail -1
}

printf '%-34s %10s %14s\n' "run" "peak MB" "bytes per name"
base=$(peak "$repeated")
printf '%-34s %10.1f %14s\n' "$n lines, one name" "$(echo "$base/1024" | bc -l)" "-"
for level in 0 1 2 3; do
  kb=$(peak "+CFILELOWMEM $level" '+CFILEALIAS /Dir* /d$1' "+CFILEEXCLUDE *5.html" "$distinct")
  per=$(echo "($kb - $base) * 1024 / $n" | bc)
  printf '%-34s %10.1f %14s\n' "$n distinct names, FILELOWMEM $level" \
    "$(echo "$kb/1024" | bc -l)" "$per"
done

stream() {  # peak RSS in kB of a run over bytes of repeated lines on standard input
  repeat | head -c "$1" | /usr/bin/time -f %M "$ovelin" -G '+COUTPUT PLAIN' +O/dev/null - \
    2>&1 >/dev/null | tail -1
}
small=$(stream 100000000)
large=$(stream $((gb * 1000000000)))
printf '%-34s %10.1f\n' "100 MB of repeated lines (stdin)" "$(echo "$small/1024" | bc -l)"
printf '%-34s %10.1f\n' "$gb GB of repeated lines (stdin)" "$(echo "$large/1024" | bc -l)"
