#!/usr/bin/env bash
# Installs the npm dependencies of every folder listed in scripts/npm-folders.txt (each holds a
# package.json with its package-lock.json). Skips a folder whose node_modules matches its lock.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/scripts/npm-folders.txt"
[ -f "$list" ] || exit 0
while IFS= read -r folder; do
  folder=${folder%%#*}; folder=$(echo "$folder" | xargs)
  [ -n "$folder" ] || continue
  dir="$root/$folder"
  [ -f "$dir/package-lock.json" ] || { echo "npm: $folder has no package-lock.json" >&2; exit 1; }
  stamp="$dir/node_modules/.package-lock.json"
  if [ -f "$stamp" ] && [ "$stamp" -nt "$dir/package-lock.json" ]; then continue; fi
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
done < "$list"
