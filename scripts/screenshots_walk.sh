#!/usr/bin/env bash
# The walk of scripts/screenshots.sh, which starts it inside network and host-name namespaces of its
# own and a session bus of its own, with HOME, the XDG folders and TMPDIR in its scratch folder
# SHOTS_WORK; it writes the pictures into SHOTS_WORK/set/.
#
# The release build SHOTS_BUILD runs on a private X desktop (Xvfb, openbox, a compositor, a tray
# host), its clock set by libfaketime (SHOTS_FAKETIME) to start at SHOTS_INSTANT, in a home seeded
# by screenshots_home.py: four cards restored from a cockpit file (two agents, run by the test
# stand-in of the agent CLI drawing an ordinary conversation, and two shells) in a small git
# repository, days of transcripts and the day's activity log. A permission request goes through
# the real pawlet. xdotool clicks where the app's debug log says its controls are; ImageMagick takes
# the shots and makes them small, pngquant reduces their colours. The phone page is taken from the
# app's own phone server, switched on in its pairing window: the server listens on eth7's 10.99.0.1,
# and the system Chromium, driven by tests/integration/phone-page/phone_shot.mjs at the same clock,
# loads the page as a paired phone would.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${SHOTS_WORK:?}
build=${SHOTS_BUILD:?}
set_dir=$work/set
driver=$root/tests/integration/phone-page
phone_address=10.99.0.1
instant_seconds=$(date -u -d "$SHOTS_INSTANT" +%s)

ip link add eth7 type veth peer name veth7
ip addr add "$phone_address/24" dev eth7
for link in eth7 veth7 lo; do ip link set "$link" up; done
hostname devbox

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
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
# The newest line of event $1 whose text matches $2, waiting for one.
wait_match() {
  local end=$((SECONDS + deadline)) line
  while ! line=$(events "$1" | grep -E -- "$2" | tail -n 1) || [ -z "$line" ]; do
    [ $SECONDS -lt $end ] || fail "no $1 event matching $2"
    sleep 0.3
  done
  echo "$line"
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
# Saves $3 pixels of the screen's height (1000 by default) from row $4 (0 by default) as picture $1,
# at most $2 pixels wide.
shot() {
  local name=$1 width=$2 height=${3:-1000} top=${4:-0} raw=$work/$1-raw.png
  sleep 1.5  # the last repaint lands
  import -window root -crop "1600x$height+0+$top" +repage "$raw"
  shrink "$raw" "$name" "$width"
}
# Writes picture $1 as $2.png of the set, at most $3 pixels wide, in few colours.
shrink() {
  local raw=$1 name=$2 width=$3 picture=$set_dir/$2.png
  convert "$raw" -resize "${width}x>" -strip "$picture"
  pngquant --force --skip-if-larger --quality 60-90 --output "$picture" "$picture" || true
  say "$name.png $(stat -c %s "$picture") bytes"
}

# --- The desktop: Xvfb on a display of this network namespace only (no lock file, no socket
# file: clients reach it by its abstract socket), openbox, a compositor for the translucent panels,
# a tray host at the top right. The screen is taller than the pictures, which show its top 1000
# pixels, so that the Report tab can grow to show its tables.
Xvfb -displayfd 3 -nolock -nolisten tcp -nolisten unix -screen 0 1600x1300x24 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
xcompmgr >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 32 --SetDockType true --expand true >/dev/null 2>&1 &
pids+=($!)
xsetroot -solid '#3b4252' 2>/dev/null || true

# --- The home: the first run done, the vendor's usage off (no login question), a repository
# with work in progress, the agent stand-in as `claude`, the seeded history and the cockpit's cards.
mkdir -p "$HOME/.config/Ambrel" "$HOME/.local/bin" "$HOME/.ambrel"
cat >"$HOME/.config/Ambrel/ambrel.conf" <<'EOF'
[General]
onboardingCompleted=true
usageClaudeEnabled=false
EOF
# The cockpit window's frame as Qt saves it: 1600 x 960, just below the tray host's strip.
printf '%s\n' 'windowFrame.cockpit=@ByteArray(\x1\xd9\xd0\xcb\0\x3\0\0\0\0\0\0\0\0\0\xf\0\0\x6\x41\0\0\x3\xe7\0\0\0\x1\0\0\0#\0\0\x6@\0\0\x3\xe2\0\0\0\0\0\0\0\0\x6@\0\0\0\x1\0\0\0#\0\0\x6@\0\0\x3\xe2)' \
  >>"$HOME/.config/Ambrel/ambrel.conf"
# The stand-in keeps the kernel's clock: the app matches an agent's recorded start with the start the
# kernel gives its process.
cat >"$HOME/.local/bin/claude" <<EOF
#!/bin/sh
exec env -u LD_PRELOAD -u FAKETIME "$build/bin/fake_claude" "\$@"
EOF
chmod +x "$HOME/.local/bin/claude"
export PATH=$HOME/.local/bin:$PATH
repo=$HOME/src/demo
mkdir -p "$repo/src"
export GIT_AUTHOR_DATE="$((instant_seconds - 86400)) +0000" GIT_COMMITTER_DATE="$((instant_seconds - 86400)) +0000"
git -C "$repo" init -q -b main
printf 'int main() { return 0; }\n' >"$repo/src/main.cpp"
printf '# demo\n' >"$repo/README.md"
git -C "$repo" add -A
git -C "$repo" -c user.name=Ana -c user.email=ana@example.invalid commit -q -m "Start the demo"
printf 'int main() {\n  return run();\n}\n' >"$repo/src/main.cpp"
printf 'int run() { return 0; }\n' >"$repo/src/run.cpp"
ids=$(python3 "$root/scripts/screenshots_home.py" --home "$HOME" --repo "$repo" --screens "$work/screens" \
  --now "$instant_seconds")
read -r api docs <<<"$ids"  # the session ids of the cockpit's two agents
cat >"$HOME/.ambrel/cockpit.json" <<EOF
{"layout": "four", "slots": [
  {"name": "api", "cwd": "$repo", "resume": "$api"},
  {"name": "build", "cwd": "$repo", "program": "shell"},
  {"name": "docs", "cwd": "$repo", "resume": "$docs"},
  {"name": "logs", "cwd": "$repo", "program": "shell"}
]}
EOF

# The app and what it starts (the agents, the shells) run at the fixed clock; the stand-in draws
# its card's conversation and listens on a messaging socket, as the agent does.
LD_PRELOAD=$SHOTS_FAKETIME FAKETIME="@$SHOTS_INSTANT" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  FAKE_CLAUDE_SCREENS=$work/screens FAKE_CLAUDE_SOCKET=1 "$build/bin/ambrel" >"$work/ambrel.out" 2>&1 &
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
# Wakes restored card $1 with a click on its row, the $2th card woken: once $2 terminals were
# mounted (a card may mount its own before the click), types command $3 into its shell, if any.
wake_and_type() {
  click_rect "$(card_row "$1")"
  wait_event terminal_mounted $(($2 - 1)) >/dev/null
  sleep 1
  [ -n "${3:-}" ] || return 0
  xdotool type --delay 30 "$3"
  xdotool key Return
}

# 1. The cockpit: the tray menu's cockpit button, the four cards woken, the shells busy, the grid.
menu=$(open_menu)
click_at "$(field "$menu" cockpitButton)"
cockpit=$(window Cockpit)
wait_match navigator_rows "card3-title=" >/dev/null
wake_and_type api 1
wake_and_type docs 2
wake_and_type build 3 "git status --short"
wake_and_type logs 4 "git log --oneline --stat"
click_at "$(field "$(wait_match workbench_centre 'backToGrid="[0-9]')" backToGrid)"
shot cockpit 1000

# 2. A permission prompt: the "api" agent's hook asks through the real pawlet, as the agent would.
transcript=$(ls "$HOME"/.claude/projects/*/"$api.jsonl")
jq -n --arg session "$api" --arg transcript "$transcript" --arg cwd "$repo" '{
  session_id: $session, transcript_path: $transcript, cwd: $cwd, permission_mode: "default",
  hook_event_name: "PermissionRequest", tool_name: "Bash",
  tool_input: {command: "cmake --build build -j 8 && ctest --test-dir build -R http",
               description: "Build and run the HTTP client tests"},
  permission_suggestions: [{type: "addRules", rules: [{toolName: "Bash", ruleContent: "ctest:*"}],
                            behavior: "allow", destination: "localSettings"}]}' >"$work/request.json"
seen=$(count hook_request)
"$build/bin/pawlet" <"$work/request.json" >"$work/pawlet.out" 2>&1 &
pawlet=$!
pids+=("$pawlet")
wait_event hook_request "$seen" >/dev/null
# The prompt stands at the foot of the screen; the pictures show its top 1000 pixels.
sleep 1
for panel in $(xdotool search --onlyvisible --name '^Ambrel Decision$' 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  xdotool windowmove "$panel" x $((976 - HEIGHT))
done
shot prompt 1000
xdotool key Escape
wait "$pawlet" 2>/dev/null || true

# 3. The workbench's source control: the right panel's second route beside the grid.
click_at "$(field "$(wait_match explorer_panel 'route:sourceControl="[0-9]')" route:sourceControl)"
wait_event source_control_panel >/dev/null
xdotool windowactivate --sync "$cockpit"  # its title bar as a focused window's, in every run
shot workbench 1000

# 4. The Report tab, its window grown to the screen's height to show the day down to its tables.
tabs=$(wait_match cockpit_tabs 'report="[0-9]')
eval "$(xdotool getwindowgeometry --shell "$cockpit")"
xdotool windowsize --sync "$cockpit" 1600 1265
seen=$(count report_published)
click_at "$(field "$tabs" report)"
wait_event report_published "$seen" >/dev/null
xdotool windowactivate --sync "$cockpit"
shot report 1000 1300
click_at "$(field "$tabs" workbench)"
xdotool windowsize --sync "$cockpit" "$WIDTH" "$HEIGHT"

# 5. The usage dashboard, from the tray menu's chart button.
menu=$(open_menu)
click_at "$(field "$menu" usageButton)"
sleep 3
# The panel stands in the middle of the screen; the pictures show the screen's top.
for panel in $(xdotool search --name '^Ambrel Usage$' 2>/dev/null); do xdotool windowmove "$panel" x 60; done
sleep 1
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
settings=$(window "Ambrel Settings")
xdotool windowmove --sync "$settings" x 60  # the pictures show the screen's top
shot settings 1000
xdotool windowactivate --sync "$settings" key Escape
end=$((SECONDS + deadline))
while xdotool search --onlyvisible --name '^Ambrel Settings$' >/dev/null 2>&1; do
  [ $SECONDS -lt $end ] || fail "the settings window did not close"
  sleep 0.3
done

# 8. The phone page with a request pending: the cockpit's "qrcode" button opens the pairing window,
# whose switch starts the server; a paired phone's browser loads the page with the token.
xdotool windowactivate --sync "$cockpit"
click_at "$(field "$(wait_match cockpit_tabs 'qrcode="[0-9]')" qrcode)"
click_at "$(field "$(placed_pairing_state)" switch)"
wait_match mobile_pairing_state 'running="1"' >/dev/null
token=$(cat "$HOME/.ambrel/mobile-server/token")
seen=$(count hook_request)
"$build/bin/pawlet" <"$work/request.json" >"$work/pawlet-phone.out" 2>&1 &
pids+=($!)
wait_event hook_request "$seen" >/dev/null
config=$(jq -cn --arg base "http://$phone_address:8811" --arg token "$token" --arg out "$work/phone-raw.png" \
  --argjson now "$(((instant_seconds + SECONDS) * 1000))" \
  '{base: $base, token: $token, cards: 2, needle: "cmake --build", out: $out, scale: 2, now: $now}')
(cd "$driver" && node phone_shot.mjs "$config") >&2 || fail "no picture of the phone page"
shrink "$work/phone-raw.png" phone 390
