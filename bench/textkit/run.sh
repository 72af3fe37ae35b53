#!/bin/sh
# Usage: bench/textkit/run.sh <release build folder>
set -e
cmake --build "$1" --target bench_textkit
QT_QPA_PLATFORM=offscreen "$1/bin/bench_textkit"
