#!/usr/bin/env bash
# make bench-terminal: runs the terminal benchmark of the release build given as $1.
set -euo pipefail
build="${1:?release build folder}"
export QT_QPA_PLATFORM=offscreen
exec "$build/bin/bench_terminal" "${@:2}"
