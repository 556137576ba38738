#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Without a display it
# lets the autopilot play level 1 headless and prints the game's events (in a
# save store of its own, so the player's progress is left alone); given
# arguments, it runs the game headless with them instead. Extra arguments go
# to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target citybus
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && " $* " != *" --headless "* ]]; then
  if [[ $# -eq 0 ]]; then
    echo "No display found: the autopilot plays level 1."
    exec build/release/app/citybus --autoplay --level 1 --quiet --fresh-save \
      --save-dir "${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/citybus/autoplay"
  fi
  echo "No display found: running the game headless."
  exec build/release/app/citybus --headless "$@"
fi
exec build/release/app/citybus "$@"
