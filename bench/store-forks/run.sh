#!/bin/sh
# Usage: bench/store-forks/run.sh BUILD_DIR. Times, on the main thread, the handoff source of a
# running card with 10,000 lines of scrollback and a review request whose transcript's last 4 MiB
# hold 5,000 edits, each over a 200 MB and a 2 MB transcript (median of 50). Everything happens in
# a scratch HOME, so nothing touches the real home folder.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-store-forks.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/.local/bin"
mkdir -m 700 "$scratch/run"
cp "$build/bin/fake_claude" "$scratch/.local/bin/claude"
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" FAKE_CLAUDE_SOCKET=1 QT_QPA_PLATFORM=offscreen \
  "$build/bin/bench_store_forks" "${BENCH_STORE_FORKS_RUNS:-50}"
