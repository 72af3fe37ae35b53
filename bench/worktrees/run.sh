#!/bin/sh
# Usage: bench/worktrees/run.sh <release build folder> [refreshes] [worktrees] [files]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_worktrees -j3 >/dev/null
"$build/bin/bench_worktrees" "${2:-10}" "${3:-40}" "${4:-300}"
