#!/bin/sh
# Usage: bench/hook/run.sh <release build folder> [round trips]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_hook -j4 >/dev/null
"$build/bin/bench_hook" "${2:-10000}"
