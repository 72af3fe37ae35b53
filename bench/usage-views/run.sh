#!/bin/sh
# Usage: bench/usage-views/run.sh <release build folder> [rounds]
# Runs offscreen in a temporary HOME (the store reads its switches from the settings).
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_usage_views -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_usage_views" "${2:-200}"
