#!/bin/sh
# Usage: bench/sessions-browser/run.sh <release build folder>
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_sessions_browser -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_sessions_browser"
