#!/bin/sh
# Usage: bench/vault-window/run.sh <release build folder> [keystrokes]
set -e
build="${1:-build/release}"
keys="${2:-200}"
cmake --build "$build" --target bench_vault_window -j2 >/dev/null
bench="$(cd "$(dirname "$build/bin/bench_vault_window")" && pwd)/bench_vault_window"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$bench" "$keys"
