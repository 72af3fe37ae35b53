#!/bin/sh
# Usage: bench/navigator-rows/run.sh BUILD_DIR [rounds]. Runs offscreen in a scratch HOME; the
# repositories are made there with git before anything is timed.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_navigator_rows -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-navigator-rows.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_navigator_rows" "${2:-100}"
