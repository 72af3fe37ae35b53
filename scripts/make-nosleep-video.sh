#!/bin/sh
# Makes the phone page's keep-awake video: 1 s of black, 25 frames at 2 x 2, H.264, no audio, MP4,
# and prints it as Base64 lines for app/phone/mobile_no_sleep_video.cpp.
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ffmpeg -loglevel error -f lavfi -i color=c=black:s=2x2:r=25:d=1 -frames:v 25 -an -c:v libx264 -preset veryslow \
  -pix_fmt yuv420p -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact "$out/nosleep.mp4"
base64 -w 96 "$out/nosleep.mp4"
