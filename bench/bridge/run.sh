#!/bin/sh
# Usage: bench/bridge/run.sh <release build folder>
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_bridge -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_bridge"
