#!/bin/sh
# Usage: bench/decision-keys/run.sh <release build folder> [ticks] [presses]
# Runs in a temporary HOME (both parts need a hook server with a request waiting). The key latency
# part runs on its own Xvfb, with no window manager: its window takes the focus itself.
set -eu
build="${1:-build/release}"
cmake --build "$build" --target bench_decision_keys bench_decision_key_latency -j2 >/dev/null
home=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_decision_keys" "${2:-20000}"
# -displayfd: Xvfb picks a free display number and writes it to the pipe.
fifo="$home/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo"
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_decision_key_latency" ":$number" "${3:-1000}"
