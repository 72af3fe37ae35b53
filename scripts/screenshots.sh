#!/usr/bin/env bash
# Makes the pictures of docs/images/ again from the release build of ambrel. Every input is checked
# first: a missing one is named with the way to get it, and nothing is written. The pictures are
# then made into a scratch folder (under TMPDIR) by scripts/screenshots_walk.sh, which runs the app
# on a private X desktop in network and host-name namespaces of its own, with its own session bus,
# and a home seeded by scripts/screenshots_home.py at one fixed instant. docs/images/ is replaced
# only once every picture was made; a failed walk leaves the old set whole. Every program started
# has its home, configuration, caches, runtime and temporary folders inside the scratch folder,
# which goes at the end: nothing else is written.
#
# Usage: scripts/screenshots.sh [BUILD]   (BUILD: the release build folder, build/release by default;
#                                         make it with `make build-release`)
# Runs as root, or where an unprivileged user may make a user namespace.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=$root/docs/images
driver=$root/tests/integration/phone-page
# The pictures of the set, each named by its file under docs/images/.
pictures=(cockpit prompt workbench report usage fleet-monitor settings phone)
# The instant the app runs at: a Wednesday afternoon, inside the report's working hours.
instant='2026-03-11 15:30:00'

say() { echo "screenshots: $*" >&2; }

# --- Every input, before anything is written.
missing=()
need() {  # PROGRAM PACKAGE
  command -v "$1" >/dev/null || missing+=("the program $1: apt-get install $2 (make deps installs it)")
}
for pair in Xvfb:xvfb openbox:openbox trayer:trayer xdotool:xdotool xcompmgr:xcompmgr import:imagemagick \
  convert:imagemagick pngquant:pngquant dbus-run-session:dbus git:git unshare:util-linux ip:iproute2 \
  hostname:hostname node:nodejs jq:jq chromium:chromium python3:python3; do
  need "${pair%%:*}" "${pair#*:}"
done
faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n 1 || true)
[ -n "$faketime_lib" ] || missing+=("the fixed clock's library libfaketimeMT.so.1: apt-get install faketime (make deps installs it)")
if [ ! -d "$build" ]; then
  missing+=("the release build $build: make build-release")
else
  build=$(cd "$build" && pwd)
  for program in ambrel pawlet fake_claude; do
    [ -x "$build/bin/$program" ] || missing+=("$build/bin/$program: make build-release")
  done
  # Without its faces the phone page draws its icons as plain symbols: the build must hold them.
  [ -f "$build/app/.rcc/ambrel_phone_fonts.qrc" ] ||
    missing+=("the phone page's faces in $build: make deps (or scripts/install-npm-deps.sh), then make build-release again")
fi
[ -d "$driver/node_modules/playwright-core" ] ||
  missing+=("playwright-core in $driver: make deps (or scripts/install-npm-deps.sh)")
[ "$(id -u)" -eq 0 ] && own=() || own=(--map-root-user)
unshare "${own[@]}" --net --uts -- true 2>/dev/null ||
  missing+=("network namespaces: run as root, or where unprivileged users may make user namespaces")
if [ ${#missing[@]} -gt 0 ]; then
  say "missing, nothing was made:"
  for item in "${missing[@]}"; do echo "  $item" >&2; done
  exit 1
fi

# --- The scratch folder, and every program's home inside it.
work=$(mktemp -d -t ambrel-shots.XXXXXX)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
home=$work/home
mkdir -p "$home"/{.config,.cache,.local/share,.local/state} "$work"/{tmp,set} && mkdir -m 700 "$work/run"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share \
  XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DISPLAY XAUTHORITY
export TZ=UTC SHOTS_INSTANT=$instant SHOTS_FAKETIME=$faketime_lib SHOTS_WORK=$work SHOTS_BUILD=$build

started=$SECONDS
unshare "${own[@]}" --net --uts -- dbus-run-session -- "$root/scripts/screenshots_walk.sh" ||
  { say "the walk failed after $((SECONDS - started)) s: docs/images/ is unchanged"; exit 1; }
for name in "${pictures[@]}"; do
  [ -s "$work/set/$name.png" ] || { say "no $name.png was made: docs/images/ is unchanged"; exit 1; }
done

# --- The whole set replaces the old one: each picture is copied beside its old one, then renamed.
mkdir -p "$out"
for name in "${pictures[@]}"; do cp "$work/set/$name.png" "$out/.$name.png.new"; done
for name in "${pictures[@]}"; do mv -f "$out/.$name.png.new" "$out/$name.png"; done
say "done in $((SECONDS - started)) s: $(du -ch "$out"/*.png | tail -n 1 | cut -f 1) in docs/images/"
