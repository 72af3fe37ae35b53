#!/bin/sh
# Usage: bench/cockpit-window/run.sh BUILD_DIR. Runs the real cockpit view on its own Xvfb at
# 1920x1080 with openbox, in a scratch HOME: 17 shell cards in the dynamic layout at density six.
# With BENCH_CORES=N, everything it starts runs on the first N cores only, so that a machine with
# more cores than floods can be measured as one with fewer.
set -eu
if [ -n "${BENCH_CORES:-}" ] && [ -z "${BENCH_PINNED:-}" ]; then
  BENCH_PINNED=1 exec taskset -c "0-$(( BENCH_CORES - 1 ))" "$0" "$@"
fi
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-cockpit-window.XXXXXX")"
display=":$(( 200 + $$ % 500 ))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$wm" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"; }
wm=""
trap cleanup EXIT
sleep 1
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm=$!
sleep 1
head -c 52428800 /dev/urandom | base64 > "$scratch/flood.txt"
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
  "$build/bin/bench_cockpit_window" "$scratch/flood.txt"
