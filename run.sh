#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Without a display it
# runs the game headless and says so. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target citybus
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && " $* " != *" --headless "* ]]; then
  echo "No display found: running the game headless."
  exec build/release/app/citybus --headless "$@"
fi
exec build/release/app/citybus "$@"
