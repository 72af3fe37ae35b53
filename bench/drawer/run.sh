#!/bin/sh
# Usage: bench/drawer/run.sh BUILD_DIR. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_drawer -j 3 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-drawer.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_drawer"
