#!/bin/sh
# Usage: bench/bell-channels/run.sh BUILD_DIR. Offscreen, in a scratch HOME, with the master key in
# an unlocked keyring of a private session bus (as the app reads it), when gnome-keyring is at hand.
set -eu
build="${1:?usage: run.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bench-bell-channels.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
bench="$build/bin/bench_bell_channels"
if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
  HOME="$scratch" QT_QPA_PLATFORM=offscreen dbus-run-session -- sh -c '
    printf "bench password" | gnome-keyring-daemon --unlock --components=secrets --foreground >/dev/null 2>&1 &
    keyring=$!
    tries=0
    # Asking the keyring itself before it owns its name would start a second, locked one.
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
      tries=$((tries + 1)); [ "$tries" -lt 100 ] || break; sleep 0.2
    done
    status=0
    "$0" || status=$?
    kill "$keyring" 2>/dev/null || true
    exit "$status"' "$bench"
else
  echo "no gnome-keyring: the master key is given in memory"
  HOME="$scratch" QT_QPA_PLATFORM=offscreen AMBREL_BENCH_KEY_IN_MEMORY=1 "$bench"
fi
