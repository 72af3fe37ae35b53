#!/bin/sh
# Usage: bench/usage-advisor/run.sh <release build folder>
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_usage_advisor -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build/bin/bench_usage_advisor"
