#!/bin/sh
# Usage: bench/pawlet/run.sh <release build folder> [runs]
set -eu
build="${1:?release build folder}"
runs="${2:-200}"
exec "$build/bin/pawlet_bench" "$build/bin/pawlet" "$runs"
