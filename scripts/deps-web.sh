#!/usr/bin/env bash
# Installs the Debian packages that the page's build and its browser tests need, when missing:
# emscripten (WebAssembly), Chromium with its WebDriver, Selenium for the tests, and pandoc for the
# manual in the page.
set -euo pipefail

packages=(emscripten g++ chromium chromium-driver python3-selenium cmake ninja-build fonts-liberation
  pandoc)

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
