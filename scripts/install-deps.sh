#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: when every package is already installed it returns at once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgl-dev libegl-dev libepoxy-dev libgl1-mesa-dri xvfb xauth
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libsimdjson-dev libstb-dev libtweeny-dev libglm-dev
  libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
