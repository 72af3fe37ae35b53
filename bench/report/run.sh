#!/bin/sh
# Usage: bench/report/run.sh BUILD_DIR. Generates a year of activity in a scratch folder and
# times the report builder on it, in Europe/Berlin. HOME points there too.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" -j 2 --target bench_report >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-report.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" TZ=Europe/Berlin "$build/bin/bench_report" "$scratch/activity"
