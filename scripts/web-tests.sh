#!/usr/bin/env bash
# Builds the page and tests it through WebDriver (tests/web/page_test.py) in Chromium, WebKit and
# Firefox: typing with real key events, random states and files compared byte for byte with
# build/bin/timercalc-cli, the day chart, "?ih", the phone layout (Chromium's phone emulation and
# WebKit at 390 px); in Chromium also the typing tables, no request after load, and site/ served,
# installable and opened offline. Leaves screenshots in build-web/screenshots/.
#   TIMERCALC_WEB_STATES=N          random states in Chromium (200)
#   TIMERCALC_WEB_ENGINE_STATES=N   random states in WebKit and Firefox (40)
#   TIMERCALC_WEB_ENGINES=a,b       the engines to run (chromium,webkit,firefox)
#   TIMERCALC_WEB_CHECKS=a,b        only the checks whose names hold one of these words
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/web.sh
# The zip carries what a user reads, the manual and the licence, not the developers' README.
zip=$(ls -t build-web/timercalc-*-web.zip | head -n 1)
entries=$(cmake -E tar tf "$zip" | sed 's|^[^/]*/||' | grep -v '^site/.' | LC_ALL=C sort | tr '\n' ' ')
[ "$entries" = " LICENSE.txt site/ timercalc.html Руководство.html " ] ||
  { echo "$zip holds: $entries" >&2; exit 1; }
# The command line that gives the expected bytes, built as ./test.sh builds it.
if [ ! -f build/build.ninja ]; then
  ./scripts/deps.sh
fi
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${JOBS:-$(nproc)}" --target timercalc-cli

# Debian's Python, which has Debian's Selenium, whatever python3 comes first on the PATH.
timeout 1500 /usr/bin/python3 tests/web/page_test.py . --states "${TIMERCALC_WEB_STATES:-200}" \
  --engine-states "${TIMERCALC_WEB_ENGINE_STATES:-40}" \
  --engines "${TIMERCALC_WEB_ENGINES:-chromium,webkit,firefox}" \
  --checks "${TIMERCALC_WEB_CHECKS:-}"
