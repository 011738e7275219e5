#!/usr/bin/env bash
# Installs the Debian packages that the page's build and its browser tests need, when missing:
# emscripten (WebAssembly), zlib for the site's icons, the three browser engines with their
# WebDriver (Chromium; WebKitGTK's MiniBrowser under Xvfb; Firefox ESR, driven over Marionette by
# tests/web/marionette.py), Selenium for the tests, and pandoc for the manual in the page.
set -euo pipefail

packages=(emscripten g++ zlib1g-dev chromium chromium-driver webkit2gtk-driver libwebkit2gtk-4.1-0
          firefox-esr xvfb python3-selenium cmake ninja-build fonts-liberation pandoc)

. "$(dirname "$0")/install-missing.sh"
install_missing deps-web.sh "${packages[@]}"
