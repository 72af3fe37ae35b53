#!/bin/sh
# Usage: bench/supervisor-views/run.sh BUILD_DIR. Offscreen, in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-supervisor-views.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_supervisor_views"
