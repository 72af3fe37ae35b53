#!/usr/bin/env bash
# make bench-tendrel-records: runs the cost-record benchmark of the release build given as $1.
set -euo pipefail
build="${1:?release build folder}"
exec "$build/bin/bench_tendrel_records" "${@:2}"
