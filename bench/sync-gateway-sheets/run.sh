#!/bin/sh
# Usage: bench/sync-gateway-sheets/run.sh <release build folder> [rounds]
set -e
build="${1:-build/release}"
rounds="${2:-2000}"
cmake --build "$build" --target bench_sync_gateway_sheets -j2 >/dev/null
bench="$(cd "$(dirname "$build/bin/bench_sync_gateway_sheets")" && pwd)/bench_sync_gateway_sheets"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$bench" "$rounds"
