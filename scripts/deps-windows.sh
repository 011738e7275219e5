#!/usr/bin/env bash
# Installs what the Windows build and its tests need, when it is missing: the cross compiler,
# wine to run the programs, a virtual display for the window, and what makes the manual and the
# installer (pandoc, wixl and msitools with python3).
set -euo pipefail

packages=(
  cmake ninja-build g++  # g++: the build machine's compiler, for the tools that render the icon
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libcli11-dev googletest
  wine wine64 fonts-wine xvfb xauth  # fonts-wine: Marlett, for the title bars
  groff-base imagemagick
  pandoc wixl msitools python3
)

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
"${sudo[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
