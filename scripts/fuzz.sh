#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the `fuzz` preset: clang, ASan + UBSan) and
# runs them all in parallel.
#   scripts/fuzz.sh N            each harness for N minutes
#   scripts/fuzz.sh --seconds S  each harness for S seconds (test.sh's short run)
#   FUZZ_ONLY="fuzz_wav fuzz_ogg" limits the run to some harnesses.
# Seeds come from data/, tests/data/ and tests/fuzz/seeds/; what a run learns
# stays in build/fuzz/corpus/. A finding is kept under build/fuzz/findings/ and
# makes the script fail, with the harness's report printed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=""
case "${1:-}" in
  --seconds) seconds="${2:?--seconds needs a number}" ;;
  "" | -h | --help) sed -n '2,10p' "$0"; exit 2 ;;
  *) seconds=$(awk -v m="$1" 'BEGIN { if (m + 0 <= 0) exit 1; printf "%d", m * 60 }') || { echo "fuzz.sh: '$1' is not a number of minutes" >&2; exit 2; } ;;
esac

echo "== fuzz: configure and build (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

bin=build/fuzz/tests/fuzz
work=build/fuzz
declare -A seeds=(
  [fuzz_scene_load]="data/scenes tests/data/scenes"
  [fuzz_scene_play]="data/scenes tests/data/scenes"
  [fuzz_resource_load]="data/resources tests/data/resources"
  [fuzz_navmesh]="data/nav tests/data/resources/nav"
  [fuzz_wav]="tests/data/audio tests/fuzz/seeds/wav"
  [fuzz_ogg]="tests/data/audio"
  [fuzz_image]="data/sprites tests/data/sprites tests/data/materials tests/fuzz/seeds/image"
  [fuzz_store]="tests/fuzz/seeds/store"
)
declare -A patterns=(
  [fuzz_scene_load]="*.json" [fuzz_scene_play]="*.json" [fuzz_resource_load]="*.json"
  [fuzz_navmesh]="*.navmesh" [fuzz_wav]="*.wav" [fuzz_ogg]="*.ogg"
  [fuzz_image]="*.png *.jpg" [fuzz_store]="*.db"
)
# Big enough for the shipped files they start from.
declare -A maxlen=(
  [fuzz_scene_load]=131072 [fuzz_scene_play]=131072 [fuzz_resource_load]=65536
  [fuzz_navmesh]=1048576 [fuzz_wav]=16384 [fuzz_ogg]=65536 [fuzz_image]=65536 [fuzz_store]=65536
)
names=(${FUZZ_ONLY:-fuzz_scene_load fuzz_scene_play fuzz_resource_load fuzz_navmesh fuzz_wav fuzz_ogg fuzz_image fuzz_store})

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "== fuzz: ${#names[@]} harnesses for ${seconds} s each, in parallel"
pids=()
for n in "${names[@]}"; do
  seed="$work/seeds/$n"
  rm -rf "$seed" && mkdir -p "$seed" "$work/corpus/$n" "$work/findings/$n" "$work/logs"
  for d in ${seeds[$n]}; do
    for p in ${patterns[$n]}; do
      find "$d" -name "$p" -type f -exec cp {} "$seed/" \; 2>/dev/null || true
    done
  done
  "$bin/$n" -max_total_time="$seconds" -max_len="${maxlen[$n]}" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$work/findings/$n/" \
    "$work/corpus/$n" "$seed" >"$work/logs/$n.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  n=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/logs/$n.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $n: nothing found in $runs runs"
  else
    failed=1
    echo "fuzz: $n: FOUND A FAULT (input kept in $work/findings/$n/); its report:"
    grep -v '^#[0-9]' "$work/logs/$n.log" | tail -40
  fi
done
exit $failed
