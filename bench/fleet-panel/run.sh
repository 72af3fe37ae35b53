#!/bin/sh
# Usage: bench/fleet-panel/run.sh <release build folder> [runs]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_fleet_panel -j 3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_fleet_panel" "${2:-200}"
