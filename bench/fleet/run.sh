#!/bin/sh
# Usage: bench/fleet/run.sh <release build folder> [runs]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_fleet -j 3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build/bin/bench_fleet" "${2:-200}"
