#!/usr/bin/env bash
# Makes the pictures of docs/images/ again: the release build of ambrel on a private X desktop
# (Xvfb, openbox, a tray host) with a fresh HOME and its own session bus, three cards restored from
# a seeded cockpit file (an agent, run by the test stand-in of the agent CLI, and two shells) in a
# small git repository, and a permission request sent through the real pawlet. xdotool clicks
# where the app's debug log says its controls are; ImageMagick takes the shots and makes them
# small (pngquant, when installed, reduces their colours). The phone page is taken from the app's
# own phone server, switched on in its pairing window: the walk runs in a network namespace of its
# own, whose eth7 holds 10.99.0.1 for the server to listen on, and the system Chromium, driven by
# tests/integration/phone-page/phone_shot.mjs, loads the page as a paired phone would.
#
# Usage: scripts/screenshots.sh [BUILD]   (BUILD: the release build folder, build/release by default;
#                                         make it with `make build-release`)
# Needs: Xvfb, openbox, trayer, xdotool, ImageMagick, dbus-run-session, git, unshare and ip; for the
# phone page node, jq, chromium and the playwright-core of tests/integration/phone-page.
# Runs as root, or where an unprivileged user may make a user namespace.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
build=$(cd "$build" && pwd)
out=$root/docs/images
for program in ambrel pawlet fake_claude; do
  [ -x "$build/bin/$program" ] || { echo "screenshots: $build/bin/$program is missing: run make build-release" >&2; exit 1; }
done
for tool in Xvfb openbox trayer xdotool import convert dbus-run-session git unshare ip node jq chromium; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (make deps installs it)" >&2; exit 1; }
done
driver=$root/tests/integration/phone-page
[ -d "$driver/node_modules/playwright-core" ] || { echo "screenshots: playwright-core is missing (make deps installs it)" >&2; exit 1; }

# The phone server listens only on a local network's address: the walk runs in a network namespace
# of its own (a user namespace too, without root), where a veth pair's eth7 holds the address.
if [ -z "${SCREENSHOTS_NET:-}" ]; then
  [ "$(id -u)" -eq 0 ] && own=() || own=(--map-root-user)
  SCREENSHOTS_NET=1 exec unshare "${own[@]}" --net -- "$0" "$build"
fi
phone_address=10.99.0.1
if [ -z "${SCREENSHOTS_BUS:-}" ]; then
  ip link add eth7 type veth peer name veth7
  ip addr add "$phone_address/24" dev eth7
  for link in eth7 veth7 lo; do ip link set "$link" up; done
fi

# The whole walk runs inside a session bus of its own, so that the app meets no bus of the caller.
if [ -z "${SCREENSHOTS_BUS:-}" ]; then
  SCREENSHOTS_BUS=1 exec dbus-run-session -- "$0" "$build"
fi

work=$(mktemp -d /tmp/ambrel-shots.XXXXXX)
export HOME=$work/home
mkdir -p "$HOME" "$out"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

log=$HOME/.ambrel/logs/debug.log
deadline=90  # seconds: generous, a busy machine starts the app slowly

say() { echo "screenshots: $*" >&2; }
fail() { say "$*"; [ -f "$log" ] && tail -n 20 "$log" >&2; exit 1; }

# Lines of the debug log naming event $1.
events() { [ -f "$log" ] && grep -E " $1( |\$)" "$log" || true; }
count() { events "$1" | wc -l; }
# Waits until event $1 has been logged more than $2 times (0 by default) and prints the newest.
wait_event() {
  local name=$1 seen=${2:-0} end=$((SECONDS + deadline))
  while [ "$(count "$name")" -le "$seen" ]; do
    [ $SECONDS -lt $end ] || fail "no $name event within ${deadline} s"
    sleep 0.3
  done
  events "$name" | tail -n 1
}
# The value of field $2 in a debug-log line $1 (fields are written name="value").
field() { sed -n "s/.* $2=\"\([^\"]*\)\".*/\1/p" <<<"$1"; }
click_at() {  # "x,y"
  [ -n "$1" ] || fail "no point to click"
  xdotool mousemove "${1%,*}" "${1#*,}" click 1
}
click_rect() {  # "x,y,w,h": its centre
  IFS=, read -r x y w h <<<"$1"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
# The id of the first visible window titled $1, waiting for it.
window() {
  local id end=$((SECONDS + deadline))
  while ! id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || [ -z "$id" ]; do
    [ $SECONDS -lt $end ] || fail "no window named $1"
    sleep 0.3
  done
  echo "$id"
}
# Saves the screen (or window $3) as docs/images/$1.png, at most $2 pixels wide.
shot() {
  local name=$1 width=$2 target=${3:-root} raw=$work/$1.png
  sleep 1.5  # the last repaint lands
  import -window "$target" "$raw"
  shrink "$raw" "$name" "$width"
}
# Writes picture $1 as docs/images/$2.png, at most $3 pixels wide, in few colours.
shrink() {
  local raw=$1 name=$2 width=$3
  convert "$raw" -resize "${width}x>" -strip "$out/$name.png"
  if command -v pngquant >/dev/null; then pngquant --force --skip-if-larger --quality 60-90 --output "$out/$name.png" "$out/$name.png" || true; fi
  say "$name.png $(stat -c %s "$out/$name.png") bytes"
}

# --- The desktop: Xvfb on a free display, openbox, a tray host at the top right.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 32 --SetDockType true --expand true >/dev/null 2>&1 &
pids+=($!)
xsetroot -solid '#3b4252' 2>/dev/null || true

# --- The home: the first run done, the vendor's usage off (no login question), a repository
# with work in progress, the agent stand-in as `claude`, and the cockpit's cards.
mkdir -p "$HOME/.config/Ambrel" "$HOME/.local/bin" "$HOME/.ambrel"
cat >"$HOME/.config/Ambrel/ambrel.conf" <<'EOF'
[General]
onboardingCompleted=true
usageClaudeEnabled=false
EOF
# The cockpit window's frame as Qt saves it: 1600 x 960, just below the tray host's strip.
printf '%s\n' 'windowFrame.cockpit=@ByteArray(\x1\xd9\xd0\xcb\0\x3\0\0\0\0\0\0\0\0\0\xf\0\0\x6\x41\0\0\x3\xe7\0\0\0\x1\0\0\0#\0\0\x6@\0\0\x3\xe2\0\0\0\0\0\0\0\0\x6@\0\0\0\x1\0\0\0#\0\0\x6@\0\0\x3\xe2)' \
  >>"$HOME/.config/Ambrel/ambrel.conf"
cp "$build/bin/fake_claude" "$HOME/.local/bin/claude"
export PATH=$HOME/.local/bin:$PATH
repo=$HOME/src/demo
mkdir -p "$repo/src"
git -C "$repo" init -q -b main
printf 'int main() { return 0; }\n' >"$repo/src/main.cpp"
printf '# demo\n' >"$repo/README.md"
git -C "$repo" add -A
git -C "$repo" -c user.name=demo -c user.email=demo@example.invalid commit -q -m "Start the demo"
printf 'int main() {\n  return run();\n}\n' >"$repo/src/main.cpp"
printf 'int run() { return 0; }\n' >"$repo/src/run.cpp"
cat >"$HOME/.ambrel/cockpit.json" <<EOF
{"layout": "four", "slots": [
  {"name": "api", "cwd": "$repo"},
  {"name": "build", "cwd": "$repo", "program": "shell"},
  {"name": "logs", "cwd": "$repo", "program": "shell"}
]}
EOF

"$build/bin/ambrel" >"$work/ambrel.out" 2>&1 &
pids+=($!)
wait_event container_ready >/dev/null
wait_event tray_shown >/dev/null

# Opens the tray menu through a second launch (`ambrel --show`) and prints its menu_shown line.
open_menu() {
  local seen
  seen=$(count menu_shown)
  "$build/bin/ambrel" --show >/dev/null 2>&1
  wait_event menu_shown "$seen"
}
close_menu() {
  local seen
  seen=$(count menu_hidden)
  xdotool key Escape
  wait_event menu_hidden "$seen" >/dev/null
}

# The newest line of event $1 whose text matches $2, waiting for one.
wait_match() {
  local end=$((SECONDS + deadline)) line
  while ! line=$(events "$1" | grep -E -- "$2" | tail -n 1) || [ -z "$line" ]; do
    [ $SECONDS -lt $end ] || fail "no $1 event matching $2"
    sleep 0.3
  done
  echo "$line"
}
# The navigator row of card $1 ("x,y,w,h") on its newest rows line.
card_row() {
  local rows index=0 title
  rows=$(wait_match navigator_rows "card0-title=")
  while title=$(field "$rows" "card$index-title") && [ -n "$title" ]; do
    [ "$title" = "$1" ] && { field "$rows" "card$index"; return; }
    index=$((index + 1))
  done
  fail "no navigator row for card $1"
}
# The pairing window's newest state once the code it logs lies inside the window as X shows it (a
# state logged before the window manager framed the window names places it no longer has).
placed_pairing_state() {
  local id state end=$((SECONDS + deadline))
  id=$(window "Phone Pairing")
  while :; do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    state=$(events mobile_pairing_state | tail -n 1)
    IFS=, read -r cx cy cw ch <<<"$(field "$state" code)"
    if [ -n "${ch:-}" ] && [ "$cx" -ge "$X" ] && [ "$cy" -ge "$Y" ] &&
       [ $((cx + cw)) -le $((X + WIDTH)) ] && [ $((cy + ch)) -le $((Y + HEIGHT)) ]; then
      echo "$state"
      return
    fi
    [ $SECONDS -lt $end ] || fail "the pairing window's code never lay inside it"
    sleep 0.3
  done
}
# Wakes a restored card with a click on its row, then types a command into its shell.
wake_and_type() {
  local seen
  seen=$(count terminal_mounted)
  click_rect "$(card_row "$1")"
  wait_event terminal_mounted "$seen" >/dev/null
  sleep 1
  xdotool type --delay 30 "$2"
  xdotool key Return
}

# 1. The cockpit: the tray menu's cockpit button, the two shells woken and busy, the grid.
menu=$(open_menu)
click_at "$(field "$menu" cockpitButton)"
window Cockpit >/dev/null
wait_match navigator_rows "card2-title=" >/dev/null
wake_and_type build "git status --short"
wake_and_type logs "git log --oneline --stat"
click_at "$(field "$(wait_match workbench_centre 'backToGrid="[0-9]')" backToGrid)"
shot cockpit 1000

# 2. A permission prompt: the agent's hook asks through the real pawlet, as the agent would.
cat >"$work/request.json" <<JSON
{"session_id": "00893aaf-19fa-41d2-8238-13269b9b3ca0", "transcript_path": "$HOME/.claude/projects/demo.jsonl",
 "cwd": "$repo", "permission_mode": "default", "hook_event_name": "PermissionRequest", "tool_name": "Bash",
 "tool_input": {"command": "rm -rf build && cmake -S . -B build", "description": "Rebuild from a clean folder"},
 "permission_suggestions": [{"type": "addRules", "rules": [{"toolName": "Bash", "ruleContent": "cmake:*"}],
                             "behavior": "allow", "destination": "localSettings"}]}
JSON
seen=$(count hook_request)
"$build/bin/pawlet" <"$work/request.json" >"$work/pawlet.out" 2>&1 &
pawlet=$!
pids+=("$pawlet")
wait_event hook_request "$seen" >/dev/null
shot prompt 1000
xdotool key Escape
wait "$pawlet" 2>/dev/null || true

# 3. The workbench's source control: the right panel's second route beside the grid.
click_at "$(field "$(wait_match explorer_panel 'route:sourceControl="[0-9]')" route:sourceControl)"
wait_event source_control_panel >/dev/null
shot workbench 1000

# 4. The Report tab.
tabs=$(wait_match cockpit_tabs 'report="[0-9]')
seen=$(count report_published)
click_at "$(field "$tabs" report)"
wait_event report_published "$seen" >/dev/null
shot report 1000
click_at "$(field "$tabs" workbench)"

# 5. The usage dashboard, from the tray menu's chart button.
menu=$(open_menu)
click_at "$(field "$menu" usageButton)"
sleep 3
shot usage 1000
xdotool key Escape

# 6. The fleet monitor, from the tray menu's switch, opened under the pointer.
menu=$(open_menu)
click_at "$(field "$menu" showFleetMonitor)"
close_menu
fleet=$(window "Fleet Monitor")
eval "$(xdotool getwindowgeometry --shell "$fleet")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 2
shot fleet-monitor 1000

# 7. The settings window, from the tray menu's gear.
menu=$(open_menu)
seen=$(count settings_shown)
click_at "$(field "$menu" settingsButton)"
wait_event settings_shown "$seen" >/dev/null
shot settings 1000

# 8. The phone page with a request pending: the cockpit's "qrcode" button opens the pairing window,
# whose switch starts the server; a paired phone's browser loads the page with the token.
xdotool windowactivate --sync "$(window Cockpit)"
click_at "$(field "$(wait_match cockpit_tabs 'qrcode="[0-9]')" qrcode)"
click_at "$(field "$(placed_pairing_state)" switch)"
wait_match mobile_pairing_state 'running="1"' >/dev/null
token=$(cat "$HOME/.ambrel/mobile-server/token")
seen=$(count hook_request)
"$build/bin/pawlet" <"$work/request.json" >"$work/pawlet-phone.out" 2>&1 &
pids+=($!)
wait_event hook_request "$seen" >/dev/null
config=$(jq -cn --arg base "http://$phone_address:8811" --arg token "$token" --arg out "$work/phone.png" \
  '{base: $base, token: $token, cards: 2, needle: "rm -rf build", out: $out, scale: 2}')
(cd "$driver" && node phone_shot.mjs "$config") >&2 || fail "no picture of the phone page"
shrink "$work/phone.png" phone 390

say "done: $(du -ch "$out"/*.png | tail -n 1)"
