#!/usr/bin/env bash
# Builds the release preset, installs it into a scratch prefix, runs the installed game from another
# folder (it must find its data beside itself), and makes the .deb (build/release/brawlyard_*.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install build/release --prefix "$scratch/prefix" >/dev/null
(cd "$scratch" && env -u BRAWLYARD_DATA_ROOT SDL_AUDIODRIVER=dummy \
  "$scratch/prefix/bin/brawlyard" --headless --seconds 5 --data-dir "$scratch/save" --state-out "$scratch/state.json" \
  --log "$scratch/log.txt" >/dev/null 2>"$scratch/err.txt")
grep -q '"gold"' "$scratch/state.json"
if grep -q "data folder not found" "$scratch/err.txt"; then
  echo "the installed game did not find its data:"
  cat "$scratch/err.txt"
  exit 1
fi
(cd "$root/build/release" && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build/release/brawlyard_*.deb)
echo "$deb"
if ! dpkg-deb -c "$deb" | grep -q ' \./usr/share/doc/brawlyard/copyright$'; then
  echo "the package carries no usr/share/doc/brawlyard/copyright"
  exit 1
fi
echo "release: installed game ran from $scratch; package made"
