#!/bin/sh
# Usage: bench/gesture/run.sh <release build folder> [frames]
# Runs in a temporary HOME (the runtime's tick needs a hook server with a request waiting).
set -e
build="${1:-build/release}"
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target bench_gesture -j3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_gesture" \
  "$here/../../tools/prompt-preview/streams/thumbs-up.jsonl" "${2:-20000}"
