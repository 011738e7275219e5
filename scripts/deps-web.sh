#!/usr/bin/env bash
# Installs the Debian packages that the page's build and its browser tests need, when missing:
# emscripten (WebAssembly), zlib for the site's icons, the three browser engines with their
# WebDriver (Chromium; WebKitGTK's MiniBrowser under Xvfb; Firefox ESR, driven over Marionette by
# tests/web/marionette.py), Selenium for the tests, and pandoc for the manual in the page.
set -euo pipefail

packages=(emscripten g++ zlib1g-dev chromium chromium-driver webkit2gtk-driver libwebkit2gtk-4.1-0
          firefox-esr xvfb python3-selenium cmake ninja-build fonts-liberation pandoc)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
