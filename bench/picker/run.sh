#!/bin/sh
# Usage: bench/picker/run.sh <release build folder> [frames]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_picker -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_picker" "${2:-300}"
