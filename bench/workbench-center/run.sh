#!/bin/sh
# Usage: bench/workbench-center/run.sh BUILD_DIR [rounds]. Runs offscreen in scratch HOMEs; the
# repositories are made there with git before anything is timed. Runs bench_workbench after it,
# for the frame's figures with the centre in place.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
cmake --build "$build" --target bench_workbench_center bench_workbench -j 3 >/dev/null
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-workbench-center.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
status=0
mkdir -p "$scratch/centre" "$scratch/frame"
HOME="$scratch/centre" XDG_RUNTIME_DIR="$scratch/centre/run" QT_QPA_PLATFORM=offscreen \
  "$build/bin/bench_workbench_center" "${2:-50}" || status=1
echo "--- bench_workbench (the frame, with the centre in place)"
HOME="$scratch/frame" XDG_RUNTIME_DIR="$scratch/frame/run" QT_QPA_PLATFORM=offscreen \
  "$build/bin/bench_workbench" "${2:-100}" || status=1
exit $status
