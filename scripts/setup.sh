#!/usr/bin/env bash
# Installs the Debian packages Quillmesh needs to build, run and test.
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libimgui-dev libglfw3-dev libgl-dev
  fonts-inter fonts-jetbrains-mono fonts-dejavu-core fonts-droid-fallback fonts-wqy-microhei fonts-unifont
  nlohmann-json3-dev libzip-dev libdeflate-dev zlib1g-dev libstb-dev librsvg2-dev libgtk-3-dev libfreetype-dev
  xvfb xauth xdotool libx11-dev
  ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Quillmesh needs these Debian packages; install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
