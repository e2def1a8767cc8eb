#!/usr/bin/env bash
# bench/run_print_preview_bench.sh [build dir] [runs]: builds the Print Preview benchmark
# without sanitizers and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-5}
"$root/scripts/build" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_SANITIZE=OFF -DORB_TESTS=ON >/dev/null
cmake --build "$build" --target print_preview_bench
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/bench/print_preview_bench" "$runs"
