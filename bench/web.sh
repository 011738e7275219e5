#!/usr/bin/env bash
# The page's speed and size beside a plain HTML page and the native build, in one run
# (bench/web_bench.py). It measures; it asserts nothing.  Usage: bench/web.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/web.sh >/dev/null
./scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${JOBS:-$(nproc)}" --target timercalc_bench >/dev/null
/usr/bin/python3 bench/web_bench.py . "$@"
