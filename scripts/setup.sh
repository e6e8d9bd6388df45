#!/usr/bin/env bash
# Installs what the build needs from Debian (the build cuts the game font from fonts-noto-cjk
# with python3-fonttools, adds the symbols it lacks from fonts-dejavu-core, and encodes the
# sounds with vorbis-tools' oggenc).
# Names given as arguments are installed too (scripts/package.sh adds its tools so).
# Safe to run again: packages already present are skipped by apt-get.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libunibreak-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk python3-fonttools vorbis-tools
  fonts-dejavu-core
  desktop-file-utils appstream
  libxtst-dev xvfb xauth
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: sudo is not installed; as root run: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  # Passed through env: sudo drops the caller's environment, and debconf would look for a terminal.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

