#!/bin/sh
# Usage: bench/usage/run.sh BUILD_DIR. Generates (once, cached outside the tree) a transcript tree
# of BENCH_USAGE_GB GiB, times the usage scanner on it against ccusage, and checks both count the
# same tokens. BENCH_USAGE_CACHE moves the cache; BENCH_USAGE_RUNS sets the runs per figure.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
here="$(cd "$(dirname "$0")" && pwd)"
cmake --build "$build" -j 2 --target bench_usage bench_usage_corpus >/dev/null
exec python3 "$here/compare.py" "$build"
