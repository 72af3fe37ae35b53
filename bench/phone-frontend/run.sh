#!/bin/sh
# Usage: bench/phone-frontend/run.sh <release build folder> [seconds of each panel phase]
# The page and render() in headless Chromium, html() offscreen, and the embedded panel on its own
# Xvfb with no window manager (the engine draws for real there).
set -eu
build="${1:-build/release}"
here=$(cd "$(dirname "$0")" && pwd)
cmake --build "$build" --target bench_phone_frontend -j 3 >/dev/null
home=$(mktemp -d)
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$home"; }
trap cleanup EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_phone_frontend" page "$home"
node "$here/render_bench.mjs" "$home"
HOME="$home" QT_QPA_PLATFORM=offscreen "$build/bin/bench_phone_frontend" html
# -displayfd: Xvfb picks a free display number and writes it to the pipe.
fifo="$home/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1600x1000x24 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo"
HOME="$home" DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$build/bin/bench_phone_frontend" panel "${2:-60}"
