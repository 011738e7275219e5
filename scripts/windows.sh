#!/usr/bin/env bash
# Cross-builds the Windows programs into build-win/bin/ with MinGW-w64 (the preset windows).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps-windows.sh

cmake --preset windows >/dev/null
cmake --build --preset windows -j "${JOBS:-$(nproc)}" "$@"
