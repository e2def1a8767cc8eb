#!/usr/bin/env bash
# bench/run_open_document_bench.sh [build dir] [runs]: builds the load benchmark without
# sanitizers and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-5}
"$root/scripts/build" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_SANITIZE=OFF -DORB_TESTS=ON >/dev/null
cmake --build "$build" --target open_document_bench
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$build/bench/open_document_bench" "$runs"
