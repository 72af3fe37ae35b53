#!/bin/sh
# Usage: bench/gesture-hud/run.sh <release build folder> [seconds]
set -e
build="${1:-build/release}"
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target bench_gesture_hud -j3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_gesture_hud" \
  "$here/../../tools/prompt-preview/streams/thumbs-up.jsonl" "${2:-20}"
