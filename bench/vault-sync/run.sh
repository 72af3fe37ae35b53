#!/bin/sh
# Usage: bench/vault-sync/run.sh <release build folder> [passes]
set -e
build="${1:-build/release}"
passes="${2:-30}"
cmake --build "$build" --target bench_vault_sync -j2 >/dev/null
bench="$(cd "$(dirname "$build/bin/bench_vault_sync")" && pwd)/bench_vault_sync"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$bench" "$passes"
