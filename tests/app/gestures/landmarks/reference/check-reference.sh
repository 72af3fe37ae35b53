#!/usr/bin/env bash
# Usage: tests/app/gestures/landmarks/reference/check-reference.sh BUILD_DIR [--record]
# Checks the hand detector against the models' own published runtime (the npm package's WASM
# build, whose tarball the build fetched and whose SHA-256 is checked again here) in headless
# chromium, driven by playwright-core (npm, in a temporary folder), on the rendered hand fixtures:
# every joint within 0.02 of the runtime's, for the lite and the full pair. --record also writes
# the runtime's landmarks to hands/reference-landmarks.json, which the fixture tests compare with.
set -euo pipefail
build=$(cd "${1:?usage: check-reference.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../../.." && pwd)
fetch="$root/scripts/fetch-hand-models.sh"
tarball="$build/hand-models-download/$(sed -n 's/^tarball="\(.*\)"$/\1/p' "$fetch")"
expected=$(sed -n 's/^tarball_sha=//p' "$fetch")
[ -x "$build/bin/hand-detect" ] || { echo "no $build/bin/hand-detect: build it first" >&2; exit 1; }
[ -f "$tarball" ] || { echo "no $tarball: the build fetches it (scripts/fetch-hand-models.sh)" >&2; exit 1; }
echo "$expected  $tarball" | sha256sum --check --quiet - || { echo "the package's tarball does not have the expected SHA-256" >&2; exit 1; }
command -v chromium >/dev/null || { echo "chromium is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/site/images" "$work/driver"
tar -xzf "$tarball" -C "$work/site"
cp "$here/reference.html" "$work/site/"
cp "$root"/tests/app/gestures/landmarks/hands/*.jpg "$work/site/images/"
# The driver beside its node_modules, so that its import resolves there.
cp "$here/run-reference.mjs" "$work/driver/"
(cd "$work/driver" && npm install --silent --ignore-scripts --no-audit --no-fund --no-save playwright-core@1.66.0 >/dev/null)
if [ "${2:-}" = --record ]; then export REFERENCE_OUT="$root/tests/app/gestures/landmarks/hands/reference-landmarks.json"; fi
node "$work/driver/run-reference.mjs" "$work/site" "$build/bin/hand-detect" "$work"/site/images/*.jpg
