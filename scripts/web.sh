#!/usr/bin/env bash
# Builds the page into build-web/ with emscripten: timercalc.html (one self-contained file that
# works opened from disk), site/ for any static server, and timercalc-<version>-web.zip.
#   ./scripts/web.sh           build
#   ./scripts/web.sh --serve   build, then serve site/ on http://127.0.0.1:8017/ (PORT=... to change)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps-web.sh

serve=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    *) echo "web.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done

# The preset web: emscripten's toolchain as emcmake gives it, and node with Debian's modules for
# the linker's JavaScript tools. Release for speed: with the network's hot paths inlined, -O3
# makes a keystroke 1.5× faster than -Os (51 µs against 77 µs) for 0.1 MiB more page.
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc)}"
ls -l build-web/timercalc.html build-web/site build-web/timercalc-*-web.zip

if [ "$serve" = 1 ]; then
  port=${PORT:-8017}
  echo "Serving build-web/site on http://127.0.0.1:$port/ (Ctrl+C to stop)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
fi
