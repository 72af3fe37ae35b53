#!/bin/sh
# Usage: bench/worktree-picker/run.sh BUILD_DIR. Runs offscreen in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_worktree_picker -j 2 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-worktree-picker.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_worktree_picker"
