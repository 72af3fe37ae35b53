#!/bin/sh
# Usage: bench/wizard-tutorial/run.sh <release build folder> [rounds]
set -e
build="${1:-build/release}"
rounds="${2:-40}"
cmake --build "$build" --target bench_wizard_tutorial -j2 >/dev/null
bench="$(cd "$(dirname "$build/bin/bench_wizard_tutorial")" && pwd)/bench_wizard_tutorial"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# The reference run of the tutorial: the system's fonts without the colour emoji font, so every
# tip's frame stays empty and no emoji face is ever loaded.
cat > "$home/no-emoji-fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>*Emoji*</glob></rejectfont></selectfont>
</fontconfig>
CONF
# Offscreen unless the caller names a platform (an X server shows what a window costs there).
HOME="$home" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" AMBREL_BENCH_NO_EMOJI_FONTS="$home/no-emoji-fonts.conf" "$bench" "$rounds"
