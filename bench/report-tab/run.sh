#!/bin/sh
# Usage: bench/report-tab/run.sh BUILD_DIR. Runs offscreen in UTC with HOME in a scratch folder.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" -j 2 --target bench_report_tab >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-report-tab.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" TZ=UTC QT_QPA_PLATFORM=offscreen "$build/bin/bench_report_tab"
