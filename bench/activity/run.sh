#!/bin/sh
# Usage: bench/activity/run.sh BUILD_DIR. Generates a 120-day activity log in a scratch folder
# and times the recorder on it. HOME points there too, so nothing touches the real home folder.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" -j 2 --target bench_activity >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-activity.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" "$build/bin/bench_activity" "$scratch/activity"
