#!/bin/sh
# Usage: bench/hand-detector/run.sh <release build folder> [frames]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_hand_detector -j3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_hand_detector" "$build/share/ambrel/hand-models" "${2:-200}"
