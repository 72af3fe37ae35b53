#!/bin/sh
# Usage: bench/commit-message/run.sh BUILD_DIR. Times the on-device context block and the
# template render on the staged patch of 10,000 new files (about 5 MB) against the
# `git diff --cached` run that produced it, and the cleaner on 64 KiB of model output.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-commit-message.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 QT_QPA_PLATFORM=offscreen "$build/bin/bench_commit_message" "$scratch/repo"
