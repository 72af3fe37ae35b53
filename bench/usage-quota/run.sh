#!/bin/sh
# Usage: bench/usage-quota/run.sh <release build folder>
# Runs in a temporary folder; the file it generates is gone afterwards.
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_usage_quota -j2 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
HOME="$work" QT_QPA_PLATFORM=offscreen "$build/bin/bench_usage_quota" "$work/usage-quota.jsonl"
