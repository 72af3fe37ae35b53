#!/bin/sh
# Usage: bench/workspaces/run.sh <release build folder> [rounds] [paths] [projects]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_workspaces -j3 >/dev/null
"$build/bin/bench_workspaces" "${2:-50}" "${3:-1000}" "${4:-50}"
