#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the release build
# (with a short benchmark smoke run) and the ASan + UBSan build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

for preset in release sanitize; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "== benchmark smoke run"
build/release/bench/citybus-bench --frames 30 >/dev/null
echo "All tests passed."
