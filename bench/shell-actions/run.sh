#!/bin/sh
# Usage: bench/shell-actions/run.sh <release build folder> [rounds]
# Runs in a temporary HOME, where it writes its 50 MB transcript.
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_shell_actions -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen AMBREL_TEST_HOST=1 "$build/bin/bench_shell_actions" "${2:-200}"
