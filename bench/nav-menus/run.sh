#!/bin/sh
# Usage: bench/nav-menus/run.sh BUILD_DIR [rounds]. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_nav_menus -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-nav-menus.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_nav_menus" "${2:-200}"
