#!/usr/bin/env bash
# Installs what is missing, builds and runs every test under AddressSanitizer
# and UndefinedBehaviorSanitizer (the unit tests, the scenarios and the data
# check); then, in the release build, the autopilot's play-through of every
# level and a short benchmark smoke run; then a short run of every fuzz harness.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

echo "== sanitize: configure and build"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
echo "== sanitize: tests"
ctest --preset sanitize -j "$jobs" -LE playthrough

echo "== release: every level played by the autopilot, and a benchmark smoke run"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target citybus citybus-bench
ctest --preset release -j "$jobs" -L playthrough
build/release/bench/citybus-bench --frames 30 >/dev/null
echo "== fuzz: a short run of every harness (clang, ASan + UBSan)"
FUZZ_BUILD_JOBS="$jobs" scripts/fuzz.sh --seconds 15
echo "All tests passed."
