#!/bin/sh
# Usage: bench/teams-sidebar/run.sh BUILD_DIR [rounds]. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_teams_sidebar -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-teams-sidebar.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_teams_sidebar" "${2:-200}"
