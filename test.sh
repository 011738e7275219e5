#!/usr/bin/env bash
# Builds and runs every test, then the same suite built with AddressSanitizer and UBSan
# (the presets dev and asan of CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

jobs=${JOBS:-$(nproc)}
for preset in dev asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
