#!/bin/sh
# Usage: bench/response/run.sh <release build folder>
set -e
cmake --build "$1" --target bench_response
QT_QPA_PLATFORM=offscreen "$1/bin/bench_response"
