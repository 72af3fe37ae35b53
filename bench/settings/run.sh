#!/bin/sh
# Usage: bench/settings/run.sh <release build folder> [rounds]
set -e
build="${1:-build/release}"
rounds="${2:-200}"
cmake --build "$build" --target bench_settings -j2 >/dev/null
bench="$(cd "$(dirname "$build/bin/bench_settings")" && pwd)/bench_settings"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$bench" "$rounds"
