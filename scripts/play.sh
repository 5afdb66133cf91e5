#!/usr/bin/env bash
# Builds Brawlyard (installing what is missing) and plays it in a window. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target brawlyard
exec ./build/release/brawlyard "$@"
