#!/bin/sh
# Usage: bench/explorer/run.sh BUILD_DIR. Runs offscreen in a scratch HOME; the repository and
# its folders are made there before anything is timed.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_explorer -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-explorer.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_explorer"
