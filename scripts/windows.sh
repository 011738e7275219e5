#!/usr/bin/env bash
# Cross-builds the Windows programs into build-win/bin/ with MinGW-w64.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps-windows.sh

cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build-win -j "${JOBS:-$(nproc)}" "$@"
