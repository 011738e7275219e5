#!/usr/bin/env bash
# The Windows manual's pictures, taken by the window's own screenshot tests under wine on a
# virtual display of its own:
#   wine_pictures.sh prefix PREFIX MARLETT            makes the wine prefix once, for this build
#   wine_pictures.sh shoot PREFIX TESTS.exe FOLDER    main-window.png and day-chart.png in FOLDER
# Everything started here is stopped before it returns.
set -euo pipefail
what=$1 prefix=$2

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# No prompts to install Mono or Gecko, and no menu entries made on this machine.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
work=$(mktemp -d "${TMPDIR:-/tmp}/timercalc-pictures.XXXXXX")
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || { echo "wine_pictures.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

case $what in
  prefix)
    # Made aside and moved into place whole, so a prefix interrupted half-way is never taken.
    rm -rf "$prefix" "$prefix.part"
    export WINEPREFIX=$prefix.part
    timeout 300 wineboot --init >/dev/null 2>&1
    timeout 120 wineserver -w
    # No window manager on Xvfb: wine draws the frames and title bars itself.
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    timeout 60 wineserver -w
    # The title bar's buttons are Marlett's glyphs; wine loads it from the prefix's fonts only.
    cp "$3" "$prefix.part/drive_c/windows/Fonts/marlett.ttf"
    mv "$prefix.part" "$prefix"
    # What the build goes by: wine itself rewrites the prefix's registry files on every run.
    touch "$prefix/made-for-timercalc"
    ;;
  shoot)
    tests=$3 folder=$4
    mkdir -p "$work/shots" "$folder"
    TIMERCALC_SCREENSHOTS="$work/shots" timeout 300 wine "$tests" --gtest_brief=1 \
      --gtest_filter='WindowTest.Screenshot:DayChartWindowTest.Screenshot' >"$work/log" 2>&1 ||
      { cat "$work/log" >&2; exit 1; }
    for shot in main-window day-chart; do
      # Without dates inside, so the same window gives the same manual.
      convert "$work/shots/$shot.bmp" -strip -define png:exclude-chunks=date,time \
        "png:$folder/$shot.png.part"
      mv "$folder/$shot.png.part" "$folder/$shot.png"
    done
    ;;
  *)
    echo "wine_pictures.sh: prefix or shoot, not $what" >&2
    exit 2
    ;;
esac
