#!/usr/bin/env bash
# Runs the whole test suite of a test build several times beside a load that keeps the cores busy,
# as a laptop that is also compiling or a shared CI runner runs it, and prints which tests failed
# in each run. The load stops when the script ends, however it ends. Not part of `make test`.
#
#   scripts/tests-under-load.sh [RUNS] [BUILD]
#     RUNS        how many runs of the whole suite (3)
#     BUILD       the test build to run (build/test, built beforehand: make build-test)
#     LOAD_CPUS   spinning stress-ng workers (one per core: nproc)
#     JOBS        test processes at once (twice the cores)
#
# Each run's whole ctest output is kept in BUILD/tests-under-load/<start time>/run-N.log. The exit status is 0
# only when every run passed.
set -u
runs=${1:-3}
build=${2:-build/test}
cores=$(nproc)
load_cpus=${LOAD_CPUS:-$cores}
jobs=${JOBS:-$((2 * cores))}

command -v stress-ng >/dev/null || { echo "stress-ng is not installed (apt-get install stress-ng)" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "no test build in $build (make build-test)" >&2; exit 2; }
logs="$build/tests-under-load/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$logs"

# The load and each run in a session of their own, so that each stops with everything it started;
# both are waited for in the background, since the shell runs its traps only between commands.
setsid stress-ng --cpu "$load_cpus" --quiet &
load=$!
tests=
stop() {
  if [ -n "$tests" ]; then kill -TERM -- "-$tests" 2>/dev/null; wait "$tests" 2>/dev/null; fi
  kill -TERM -- "-$load" 2>/dev/null
  wait "$load" 2>/dev/null
}
trap stop EXIT
trap 'exit 130' INT TERM HUP

# A machine that swaps makes every test slow, the leak check at each test's exit most of all (it
# reads the whole heap back): a run's failures are then the memory's, not the tests'.
swap_used() { free -m | awk '/^Swap:/ { print $3 " MB of swap in use" }'; }

echo "load: stress-ng --cpu $load_cpus; tests: ctest -j $jobs; $runs runs of $build"
failed_runs=0
for run in $(seq "$runs"); do
  log="$logs/run-$run.log"
  start=$(date +%s)
  echo "run $run: started $(date -u +%H:%M:%S) UTC, load average $(cut -d' ' -f1-3 /proc/loadavg), $(swap_used)"
  setsid ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$log" 2>&1 &
  tests=$!
  wait "$tests"
  status=$?
  tests=
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "ctest ended with status $status")
  echo "run $run: $summary in $(( $(date +%s) - start )) s, load average $(cut -d' ' -f1-3 /proc/loadavg), $(swap_used)"
  # ctest lists the failed tests after this line, one an indented line.
  failed=$(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/p' "$log" | grep -E '^[[:space:]]')
  if [ -n "$failed" ]; then echo "$failed"; fi
  if [ "$status" -ne 0 ]; then failed_runs=$((failed_runs + 1)); fi
done
echo "$failed_runs of $runs runs failed; logs in $logs"
[ "$failed_runs" -eq 0 ]
