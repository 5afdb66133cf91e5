#!/usr/bin/env bash
# Installs what Brawlyard needs to build, test and play on Debian 12 (apt-get; through sudo when not
# root). Skips everything when all packages are already there.
set -euo pipefail
PKGS=(cmake ninja-build g++ clang pkg-config
  libsdl2-dev libsdl2-ttf-dev libgles-dev libegl-dev libgl1-mesa-dri
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libglm-dev libstb-dev libtweeny-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core clang-format dpkg-dev python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
