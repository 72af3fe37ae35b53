#!/bin/sh
# Usage: bench/row-watch/run.sh BUILD_DIR [repositories] [files]. Runs offscreen in a scratch
# HOME; the repositories are made there with git before anything is measured.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_row_watch -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-row-watch.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_row_watch" "${2:-10}" "${3:-10000}"
