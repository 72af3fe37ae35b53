#!/bin/sh
# Usage: bench/source-control/run.sh BUILD_DIR. Times the status parse against the git run it
# reads, the sections' rebuild, a selection change, a hover and scrolling, on a generated
# repository with 20,000 modified and 5,000 untracked files in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-source-control.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 QT_QPA_PLATFORM=offscreen "$build/bin/bench_source_control" "$scratch/repo"
