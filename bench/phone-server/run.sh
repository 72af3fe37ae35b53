#!/bin/sh
# Usage: bench/phone-server/run.sh <release build folder> [seconds of the live phase]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_phone_server -j 3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_phone_server" "${2:-60}"
