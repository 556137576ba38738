#!/usr/bin/env bash
# Runs a scenario in a real window on a virtual X display with Mesa's software
# GL, so screenshots work on machines without a screen or GPU.
# usage: run_window_scenario.sh CITYBUS DATA_DIR SCENARIO OUT_DIR
set -euo pipefail
citybus=$1 data=$2 scenario=$3 out=$4
mkdir -p "$out"
rm -f "$out"/*.png
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/deps.sh installs xvfb)" >&2; exit 1; }

# A display number nobody uses: no lock file and no socket.
display=""
for n in $(seq 90 160); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=$n; break; fi
done
[[ -n $display ]] || { echo "no free X display number" >&2; exit 1; }
# Larger than the window, so the scenario can resize it ("window" steps).
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$display ]] && break
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$out/xvfb.log" >&2; exit 1; }
  sleep 0.05
done

cd "$out"
# Mesa and the X/D-Bus client libraries keep a few allocations for the life
# of the process; the leak check covers our code in the headless runs.
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  "$citybus" --quiet --data "$data" --save-dir "$out/save" --fresh-save --dt 0.05 --scenario "$scenario"
