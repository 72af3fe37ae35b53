#!/bin/sh
# Usage: bench/nav-reorder/run.sh BUILD_DIR [rounds]. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_nav_reorder -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-nav-reorder.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_nav_reorder" "${2:-200}"
