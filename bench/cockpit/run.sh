#!/bin/sh
# Usage: bench/cockpit/run.sh BUILD_DIR. Times the cockpit store's tick with 50 cards running the
# fake agent in real terminals (25 without a transcript), 1,000 project folders and 100 live
# session files of other processes, the restore of 200 slots, and the cost of the cache duties
# with 40 resumed cards. Everything happens in a scratch
# HOME, so nothing touches the real home folder.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-cockpit.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/.local/bin"
cp "$build/bin/fake_claude" "$scratch/.local/bin/claude"
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen "$build/bin/bench_cockpit" \
  "${BENCH_COCKPIT_TICKS:-100}"
