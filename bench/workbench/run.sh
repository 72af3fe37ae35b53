#!/bin/sh
# Usage: bench/workbench/run.sh BUILD_DIR [rounds]. Runs offscreen in a scratch HOME; the
# repositories are made there with git before anything is timed.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_workbench -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-workbench.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_workbench" "${2:-100}"
