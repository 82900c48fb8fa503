#!/usr/bin/env bash
# Times the whole default run over the generated combined log cut into FILES pieces (default
# 20) and compressed, as rotated logs lie: plain, gzip, xz and zstd pieces (made by the
# tools, once, in $BENCH_DIR/pieces-FILES), beside the same lines as one plain file, at one
# thread and at the default thread count. Medians of RUNS (default 5) runs; each figure is
# also shown as a multiple of the one plain file at the same thread count, and every report
# is checked against the plain file's. BEFORE=path/to/ovelin times another build beside.
#   bench/compressed_files.sh [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
files=${FILES:-20}
runs=${RUNS:-5}
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j 4 >/dev/null
bins=("$PWD/build-release/ovelin")
[ -n "${BEFORE:-}" ] && bins+=("$(readlink -f "$BEFORE")")
. bench/generated_log.sh
log=$(generated_log "$lines" --numeric-hosts)

pieces=$bench_dir/pieces-$files-$lines
if [ ! -f "$pieces/done" ]; then
  rm -rf "$pieces"; mkdir -p "$pieces"
  split -n "l/$files" -d -a 3 "$log" "$pieces/part_"
  for p in "$pieces"/part_*; do mv "$p" "$p.log"; done
  ls "$pieces"/part_*.log | xargs -P 4 -I{} sh -c 'gzip -6 -c {} >{}.gz; xz -3 -c {} >{}.xz; zstd -q -3 -c {} >{}.zst'
  touch "$pieces/done"
fi

out=$(mktemp -d)
printf '%-22s %-9s %8s %8s %8s %10s\n' build input threads "wall s" "cpu s" "x 1 plain"
for bin in "${bins[@]}"; do
  label=$(basename "$(dirname "$bin")")
  for threads in 1 0; do
    base=
    for input in plain-1 plain-$files gz xz zst; do
      case $input in
        plain-1) args=("$log") ;;
        plain-*) args=("$pieces"/part_*.log) ;;
        *) args=("$pieces"/part_*.log."$input") ;;
      esac
      t=$(mktemp)
      for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %U %S" -a -o "$t" "$bin" -G "+CRUNTIME OFF" "+CTHREADS $threads" \
          "+O$out/report-$input.html" "${args[@]}" >/dev/null 2>&1
      done
      wall=$(python3 -c "import statistics,sys; r=[l.split() for l in open(sys.argv[1]) if l[:1].isdigit()]; print(f'{statistics.median(float(x[0]) for x in r):.3f} {statistics.median(float(x[1])+float(x[2]) for x in r):.3f}')" "$t")
      rm -f "$t"
      [ -n "$base" ] || base=${wall%% *}
      ratio=$(python3 -c "print(f'{float(\"${wall%% *}\") / max(float(\"$base\"), 0.001):.2f}')")
      printf '%-22s %-9s %8s %8s %8s %10s\n' "$label" "$input" "$threads" ${wall} "$ratio"
      cmp -s "$out/report-plain-1.html" "$out/report-$input.html" || echo "DIFFERENT report for $input"
    done
  done
done
rm -rf "$out"
