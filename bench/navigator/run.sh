#!/bin/sh
# Usage: bench/navigator/run.sh BUILD_DIR [rebuilds]. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_navigator -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-navigator.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_navigator" "${2:-30}"
