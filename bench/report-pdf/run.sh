#!/bin/sh
# Usage: bench/report-pdf/run.sh BUILD_DIR. Writes into a scratch folder, HOME pointing there, in UTC.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" -j 2 --target bench_report_pdf >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-report-pdf.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" TZ=UTC QT_QPA_PLATFORM=offscreen "$build/bin/bench_report_pdf" "$scratch"
