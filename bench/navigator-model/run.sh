#!/bin/sh
# Usage: bench/navigator-model/run.sh BUILD_DIR [rounds]. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_navigator_model -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-navigator-model.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_navigator_model" "${2:-200}"
