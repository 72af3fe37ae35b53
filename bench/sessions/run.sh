#!/bin/sh
# Usage: bench/sessions/run.sh <release build folder> [requests]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_sessions -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build/bin/bench_sessions" "${2:-2000}"
