#!/bin/sh
# Usage: bench/screen-tools/run.sh <release build folder>
# Runs in a temporary HOME (the prune works on a folder there).
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_screen_tools -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_screen_tools"
