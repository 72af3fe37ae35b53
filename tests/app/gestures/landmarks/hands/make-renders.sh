#!/usr/bin/env bash
# Usage: tests/app/gestures/landmarks/hands/make-renders.sh
# Renders the hand fixtures of this folder: the rigged right-hand mesh of an npm package of hand
# assets, posed (a left hand is its mirror image), drawn by three.js (npm) in headless chromium
# (Debian) with render-hand.html, saved as small JPEGs. The page is served on 127.0.0.1 only.
# Rerun it to remake the pictures.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill "${server:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent --ignore-scripts @webxr-input-profiles/assets@1.0.20 three@0.160.0 >/dev/null)
mkdir -p "$work/a" "$work/t" "$work/site/jsm"
tar -xzf "$work"/webxr-input-profiles-assets-1.0.20.tgz -C "$work/a"
tar -xzf "$work"/three-0.160.0.tgz -C "$work/t"
cp "$work/a/package/dist/profiles/generic-hand/right.glb" "$here/render-hand.html" "$work/site/"
cp -r "$work/t/package/build" "$work/site/three"
cp -r "$work/t/package/examples/jsm/loaders" "$work/t/package/examples/jsm/utils" "$work/site/jsm/"
port=$((20000 + RANDOM % 20000))
(cd "$work/site" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
sleep 1
render() {  # name, query
  chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader --window-size=640,480 \
    --virtual-time-budget=20000 --hide-scrollbars --screenshot="$work/$1.png" \
    "http://127.0.0.1:$port/render-hand.html?$2" >/dev/null 2>&1
  convert "$work/$1.png" -quality 85 "$here/$1.jpg"
  echo "$here/$1.jpg"
}
# The open right palm facing the camera, fingers up; the same turned 30° on another background;
# and the background alone.
render open-palm "rx=0&ry=-1.57&rz=3.14"
render open-palm-tilted "rx=0&ry=-1.57&rz=2.62&bg=%236b5a4a"
render no-hand "hand=none"
# The posed hands. Fist and OK face the camera with the palm, two and three show the back of the
# hand (the palm detector misses a thumb laid across the palm), thumbs up is seen from the side;
# both hands stand side by side, open.
render fist "pose=fist"
render fist-light "pose=fist&bg=%23d8d4c8"
render thumbs-up "pose=thumbs-up&ry=2.3&turn=-1.2"
render thumbs-up-dark "pose=thumbs-up&ry=2.3&turn=-1.2&bg=%23304050"
render two "pose=two&ry=1.57"
render three-dark "pose=three&ry=1.57&bg=%23304050"
render ok "pose=ok"
render ok-brown "pose=ok&bg=%236b5a4a"
render two-hands "pose=open&hand=both&distance=0.6"
render two-hands-dark "pose=open&hand=both&distance=0.6&bg=%23304050"
