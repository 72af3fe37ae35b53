#!/bin/sh
# Usage: bench/diff-viewers/run.sh BUILD_DIR. Times a 6,000,000-character diff from git's output
# to its first painted frame against the parse alone, scrolling and re-wrapping it, and the
# highlighting of a conflicted 50,000-line lock file against the reads of its three stages, in a
# scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-diff-viewers.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 QT_QPA_PLATFORM=offscreen "$build/bin/bench_diff_viewers" "$scratch/repo"
