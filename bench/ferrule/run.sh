#!/usr/bin/env bash
# Usage: bench/ferrule/run.sh <release build folder>
set -euo pipefail
build=${1:?release build folder}
"$build/bin/ferrule_bench" "$build/bin/ferrule" "$build/bin/fake_claude"
