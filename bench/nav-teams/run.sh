#!/bin/sh
# Usage: bench/nav-teams/run.sh BUILD_DIR [rounds]. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_nav_teams -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-nav-teams.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_nav_teams" "${2:-200}"
