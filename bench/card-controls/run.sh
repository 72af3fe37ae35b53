#!/bin/sh
# Usage: bench/card-controls/run.sh <release build folder>
set -e
cmake --build "$1" --target bench_card_controls -j 3
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$1/bin/bench_card_controls"
