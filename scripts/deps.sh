#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when they are missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-liberation
  srecord
  # packaging: the .deb and the checks of what it installs
  dpkg-dev fakeroot lintian desktop-file-utils appstream man-db librsvg2-bin imagemagick
  xvfb xauth xdotool
  # the window read from outside through the desktop's accessibility bus
  dbus at-spi2-core python3-pyatspi
)

# Optional groups: `deps.sh fuzz` for ./fuzz.sh (clang's libFuzzer), `deps.sh bench` for
# bench/compare.sh (hyperfine, peak memory, a virtual display).
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    bench) packages+=(hyperfine time xvfb xauth valgrind) ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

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
