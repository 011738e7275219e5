#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when they are missing.
#   deps.sh [GROUP...]   with no group: test, everything ./test.sh needs
# Groups: app (what ./run.sh needs to build and open the window), test, fuzz (./fuzz.sh, clang's
# libFuzzer), bench (bench/compare.sh: hyperfine, peak memory, a virtual display).
set -euo pipefail

# Building the window and opening it: the compiler, Qt, CLI11 (configured with the window), and
# the fonts it draws with and Qt's Russian for its own dialogs.
app=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libcli11-dev
  fonts-liberation qt6-translations-l10n
)
test=(
  "${app[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev libgl-dev
  srecord
  # gpasm assembles timercalc-cli --asm output in the tests; xprop reads the window's X title
  gputils x11-utils
  # packaging: the .deb and the checks of what it installs
  dpkg-dev file fakeroot lintian desktop-file-utils appstream man-db librsvg2-bin imagemagick
  xvfb xauth xdotool
  pandoc  # the Russian manual and its man page, from docs/manual
  # the window read from outside through the desktop's accessibility bus
  dbus at-spi2-core python3-pyatspi
)

[ $# -eq 0 ] && set -- test
packages=()
for group in "$@"; do
  case "$group" in
    app) packages+=("${app[@]}") ;;
    test) packages+=("${test[@]}") ;;
    fuzz) packages+=("${test[@]}" clang libclang-rt-14-dev) ;;
    bench) packages+=("${test[@]}" hyperfine time valgrind) ;;
    *) echo "deps.sh: unknown group $group (app, test, fuzz, bench)" >&2; exit 2 ;;
  esac
done

. "$(dirname "$0")/install-missing.sh"
install_missing deps.sh "${packages[@]}"
