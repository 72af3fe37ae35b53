#!/bin/sh
# Usage: bench/groups/run.sh <release build folder> [ticks]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_groups -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build/bin/bench_groups" "${2:-50}"
