#!/usr/bin/env bash
# Builds ovelin for speed and times a whole default run on a generated 1,000,000-line combined
# log beside GoAccess, Webalizer and `wc -l` (the shared peers script does the timing).
#   bench/run_peers.sh [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DOVELIN_TESTS=OFF >/dev/null
cmake --build build-release -j 6 >/dev/null
peers=${PEERS_SCRIPT:-../shared/bench/peers.sh}
exec bash "$peers" build-release/ovelin "${1:-1000000}"
