#!/bin/sh
# Usage: bench/alerts/run.sh <release build folder>
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_alerts -j 3 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build/bin/bench_alerts" "$home"
