#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Idempotent: does nothing when every package is present; runs apt-get update once otherwise.
# A line may name a command after the package ("npm command=npm"): when that command is already
# on PATH the package is not wanted (a Node.js build that bundles npm conflicts with Debian's npm).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list="$here/packages.txt"
mapfile -t lines < <(sed -e 's/#.*//' "$list" | grep -v '^[[:space:]]*$')
missing=()
for line in "${lines[@]}"; do
  read -r pkg extra <<<"$line"
  if [[ "${extra:-}" == command=* ]] && command -v "${extra#command=}" >/dev/null 2>&1; then
    continue
  fi
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$pkg")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The Brazilian Portuguese locale, under which the report's number texts are tested.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
  "${sudo_cmd[@]}" localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
