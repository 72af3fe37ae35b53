#!/bin/sh
# Usage: bench/vault/run.sh <release build folder> [edits]
# Runs the store once with the test key and once against a real Secret Service: a private session
# bus and gnome-keyring-daemon with a login keyring in a temporary HOME, gone afterwards.
set -e
build="${1:-build/release}"
edits="${2:-200}"
cmake --build "$build" --target bench_vault -j2 >/dev/null
bench="$(cd "$(dirname "$build/bin/bench_vault")" && pwd)/bench_vault"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" "$bench" override "$edits"
rm -rf "$home/.ambrel"
HOME="$home" XDG_RUNTIME_DIR="$home" dbus-run-session -- sh -c '
  echo bench | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  # Asking the bus whether the name has an owner starts nothing (a call to the name itself
  # would have the bus start a keyring of its own, without the login keyring unlocked).
  for i in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  sleep 0.5
  "$1" keyring "$2"; status=$?
  kill $keyring
  exit $status' sh "$bench" "$edits"
