# Sourced by the benchmark scripts (from the top of the checkout): the shared generator's logs,
# each made once in BENCH_DIR (default /tmp/ovelin-bench).
#   log=$(generated_log LINES [--numeric-hosts] [--hosts N])
# prints the log's path. The name says how it was made (combined_LINES.log, or
# numeric_LINES[_hostsN].log with numerical hosts), so runs of different scripts never read a
# log made with other options. GENLOG names the generator when it is not beside the checkout.
bench_dir=${BENCH_DIR:-/tmp/ovelin-bench}

generated_log() {
  local lines=$1 numeric= hosts= genlog=${GENLOG:-} g
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --numeric-hosts) numeric=1 ;;
      --hosts) hosts=$2; shift ;;
      *) echo "generated_log: unknown option $1" >&2; return 2 ;;
    esac
    shift
  done
  local log=$bench_dir/combined_$lines.log
  [ -z "$numeric" ] || log=$bench_dir/numeric_$lines${hosts:+_hosts$hosts}.log
  if [ ! -s "$log" ]; then
    for g in ../shared/bench/genlog.py ../../shared/bench/genlog.py; do
      [ -z "$genlog" ] && [ -f "$g" ] && genlog=$g
    done
    [ -n "$genlog" ] || { echo "generated_log: no genlog.py (set GENLOG)" >&2; return 2; }
    mkdir -p "$bench_dir"
    python3 "$genlog" "$lines" ${numeric:+--numeric-hosts} ${hosts:+--hosts "$hosts"} \
      >"$log.part" && mv "$log.part" "$log"
  fi
  echo "$log"
}
