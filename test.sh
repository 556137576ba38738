#!/usr/bin/env bash
# Installs what is missing, builds and runs every test under AddressSanitizer
# and UndefinedBehaviorSanitizer (the unit tests, the scenarios and the data
# check), then builds the release benchmark and gives it a short smoke run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

echo "== sanitize: configure and build"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
echo "== sanitize: tests"
ctest --preset sanitize -j "$jobs"

echo "== release: benchmark smoke run"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target citybus-bench
build/release/bench/citybus-bench --frames 30 >/dev/null
echo "== fuzz: a short run of every harness (clang, ASan + UBSan)"
FUZZ_BUILD_JOBS="$jobs" scripts/fuzz.sh --seconds 15
echo "All tests passed."
