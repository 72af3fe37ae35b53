#!/bin/sh
# Usage: bench/conflicts/run.sh <release build folder> [refreshes]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_conflicts -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build/bin/bench_conflicts" "${2:-50}"
