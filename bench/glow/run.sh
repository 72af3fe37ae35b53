#!/bin/sh
# Usage: bench/glow/run.sh <release build folder> [frames]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_glow -j3 >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_glow" "${2:-300}"
