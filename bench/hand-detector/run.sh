#!/bin/sh
# Usage: bench/hand-detector/run.sh <release build folder> [frames]
set -e
build="${1:-build/release}"
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target bench_hand_detector -j3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_hand_detector" "$build/share/ambrel/hand-models" \
  "$here/../../tests/app/gestures/landmarks/hands" "${2:-200}"
