#!/usr/bin/env bash
# Runs a scenario in a real window on a virtual X display with Mesa's software
# GL, so screenshots work on machines without a screen or GPU.
# usage: run_window_scenario.sh CITYBUS DATA_DIR SCENARIO OUT_DIR
set -euo pipefail
citybus=$1 data=$2 scenario=$3 out=$4
mkdir -p "$out"
rm -f "$out"/*.png
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/deps.sh installs xvfb)" >&2; exit 1; }

# Xvfb takes the first free display number itself and writes it out once it
# listens: window tests running side by side never pick the same one. The
# screen is larger than the window, so a scenario can resize it ("window" steps).
rm -f "$out/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true' EXIT
display=""
for _ in $(seq 200); do
  display=$(head -n 1 "$out/display" 2>/dev/null || true)
  [[ -n $display ]] && break
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$out/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[[ -n $display ]] || { echo "Xvfb named no display within 10 s" >&2; exit 1; }

cd "$out"
# Mesa and the X/D-Bus client libraries keep a few allocations for the life
# of the process; the leak check covers our code in the headless runs.
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  "$citybus" --quiet --data "$data" --save-dir "$out/save" --fresh-save --dt 0.05 --scenario "$scenario"
