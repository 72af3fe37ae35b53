#!/bin/sh
# Usage: bench/transcript/run.sh BUILD_DIR. Generates a 200 MB transcript in a scratch folder and
# times the tail readers on it. HOME points there too, so nothing touches the real home folder.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-transcript.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" "$build/bin/bench_transcript" "$scratch/transcript.jsonl" "${BENCH_TRANSCRIPT_MB:-200}"
