#!/bin/sh
# Usage: bench/vault-templates/run.sh <release build folder> [keystrokes]
set -e
build="${1:-build/release}"
keys="${2:-100}"
cmake --build "$build" --target bench_vault_templates -j2 >/dev/null
bench="$(cd "$(dirname "$build/bin/bench_vault_templates")" && pwd)/bench_vault_templates"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen "$bench" "$keys"
