#!/bin/sh
# Usage: bench/decision-keys/run.sh <release build folder> [ticks]
# Runs in a temporary HOME (the tick needs a hook server with a request waiting).
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_decision_keys -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_decision_keys" "${2:-20000}"
