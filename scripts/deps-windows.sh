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

. "$(dirname "$0")/install-missing.sh"
install_missing deps-windows.sh "${packages[@]}"
