#!/bin/sh
# Usage: bench/markdown/run.sh <release build folder>
set -e
cmake --build "$1" --target bench_markdown
QT_QPA_PLATFORM=offscreen "$1/bin/bench_markdown"
