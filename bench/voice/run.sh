#!/bin/sh
# Usage: bench/voice/run.sh <release build folder> [seconds of silence]
set -e
build="${1:-build/release}"
cmake --build "$build" --target bench_voice -j3 >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_voice" /usr/share/pocketsphinx/test/data/librivox "${2:-10}"
