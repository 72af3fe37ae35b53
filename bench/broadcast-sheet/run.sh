#!/bin/sh
# Usage: bench/broadcast-sheet/run.sh BUILD_DIR. Offscreen, in a scratch HOME; the 500 shell cards
# run /bin/sh, the lightest shell at hand.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-broadcast-sheet.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" SHELL=/bin/sh QT_QPA_PLATFORM=offscreen "$build/bin/bench_broadcast_sheet"
