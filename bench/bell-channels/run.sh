#!/bin/sh
# Usage: bench/bell-channels/run.sh BUILD_DIR. Offscreen, in a scratch HOME.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-bell-channels.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" QT_QPA_PLATFORM=offscreen "$build/bin/bench_bell_channels"
