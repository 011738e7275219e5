#!/usr/bin/env bash
# Builds the calculator's window (the preset app: no tests, the manual when pandoc is there)
# and opens it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh app
cmake --preset app >/dev/null
cmake --build --preset app -j "${JOBS:-$(nproc)}"
exec build/app/bin/timercalc "$@"
