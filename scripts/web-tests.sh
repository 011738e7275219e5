#!/usr/bin/env bash
# Builds the page and tests it in headless Chromium through WebDriver (tests/web/page_test.py):
# typing with real key events, random states and files compared byte for byte with
# build/bin/timercalc-cli, file:// with no server, "?ih", no request after load, site/ served.
# Leaves build-web/screenshots/page.png. TIMERCALC_WEB_STATES=N types N random states (200).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/web.sh
# The command line that gives the expected bytes, built as ./test.sh builds it.
if [ ! -f build/build.ninja ]; then
  ./scripts/deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "${JOBS:-$(nproc)}" --target timercalc-cli

# Debian's Python, which has Debian's Selenium, whatever python3 comes first on the PATH.
timeout 900 /usr/bin/python3 tests/web/page_test.py . --states "${TIMERCALC_WEB_STATES:-200}"
