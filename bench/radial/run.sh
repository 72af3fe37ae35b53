#!/bin/sh
# Usage: bench/radial/run.sh <release build folder> [frames]
# Runs in a temporary HOME (the view reads the usage switch from the settings).
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_radial -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_radial" "${2:-500}"
