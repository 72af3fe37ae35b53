#!/usr/bin/env bash
# Starts the release build of ambrel. Without a display it uses Qt's offscreen platform.
set -euo pipefail
bin="$1"; shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "ambrel: no display found (DISPLAY and WAYLAND_DISPLAY unset); running offscreen: the servers answer, no window is visible."
  export QT_QPA_PLATFORM=offscreen
fi
exec "$bin" "$@"
