#!/usr/bin/env bash
# Builds the Windows programs and runs their tests under wine, on a virtual display:
#  - the command-line end-to-end tables (tests/cli) against timercalc-cli.exe;
#  - win32_tests.exe: the file boundary and the native window, in process.
# A fresh wine prefix in a temporary folder each run; everything started here is stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

./scripts/windows.sh
# The tables run from the Linux build, which also gives the results to compare with.
./scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs" --target cli_tests timercalc-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/timercalc-wine.XXXXXX")
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# Every wine below, the command-line tables' too, starts again if wine itself failed to start.
mkdir "$work/bin"
ln -s "$PWD/scripts/wine-retry.sh" "$work/bin/wine"
export PATH="$work/bin:$PATH" WINE_RETRY_LOG="$work/wine-retries"
xvfb_pid= narrow_xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$narrow_xvfb_pid" ] && kill "$narrow_xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, wide enough for the window at 144 dpi; Xvfb picks a free number and tells
# it.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
export DISPLAY=":$(cat "$work/display")"
# And a display 1280 pixels wide, too narrow for the window at 144 dpi.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/narrow-display" &
narrow_xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/narrow-display" ] && break; sleep 0.2; done
narrow_display=":$(cat "$work/narrow-display")"

# No prompts to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The fresh prefix is made and settled before any test runs in it: wineboot goes on in the
# background (services, the desktop process) after it returns, and a program started meanwhile
# can fail to start at all. Every run after this is taken as it comes: no repeats.
timeout 300 wineboot --init >/dev/null 2>&1
timeout 120 wineserver -w
# There is no window manager on Xvfb: wine draws the frames and title bars itself, their buttons
# with Marlett (fonts-wine), which it loads from the prefix's fonts only.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
timeout 60 wineserver -w
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -p  # kept running between the many short runs

# The icon resource, read by an independent reader: ICON0 at 48 first, then the small sizes.
[ "$(identify -format '%wx%h ' build-win/win32/icon.ico)" = "48x48 32x32 24x24 16x16 " ]

# The programs as users get them: out of the zip.
zip=$(ls -t build-win/timercalc-*-windows-x64.zip | head -n 1)
(cd "$work" && cmake -E tar xf "$root/$zip")
unpacked=$(ls -d "$work"/timercalc-*-windows-x64)
cmp <(tail -c +4 "$unpacked/LICENSE.txt" | tr -d '\r') LICENSE
# Each .exe stands alone: it imports nothing but the system's own DLLs.
for exe in "$unpacked"/*.exe; do
  if x86_64-w64-mingw32-objdump -p "$exe" | grep "DLL Name" |
    grep -viE ' (kernel32|user32|gdi32|comctl32|comdlg32|shell32|msvcrt|advapi32|ole32|oleaut32|oleacc)\.dll$'; then
    echo "$exe needs a DLL that Windows does not have" >&2
    exit 1
  fi
done

# What a user reads: the programs, the licence, the manual and the command line's reference;
# not the developers' README.
[ "$(cd "$unpacked" && ls | LC_ALL=C sort | tr '\n' ' ')" = \
  "LICENSE.txt timercalc-cli.exe timercalc-cli.txt timercalc.exe Руководство.html " ] ||
  { echo "the zip holds: $(ls "$unpacked")" >&2; exit 1; }
# The texts read right in Notepad: UTF-8 with a byte-order mark, CR LF line ends, and Cyrillic
# that came through the manual page's formatting as Cyrillic (not as UTF-8 read as Latin-1).
for text in "$unpacked"/*.txt; do
  if [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
    grep -qv $'\r$' "$text" || grep -q 'Ð' "$text"; then
    echo "$text is not UTF-8 with a byte-order mark and CR LF line ends" >&2
    exit 1
  fi
done
grep -q '“Суточный график”' "$unpacked/timercalc-cli.txt"
# Every text a Windows user reads speaks of Windows only: the manual, the command line's
# reference and its --help. The manual is one file with its pictures inside.
other_systems='linux|unix|debian|qt|man|apt|xdg|terminal|chattr|ulimit|locale'
manual="$unpacked/Руководство.html"
grep -q '<html [^>]*lang="ru"' "$manual" && grep -q 'src="data:image/png;base64,' "$manual"
if grep -o 'src="[^d][^"]*"' "$manual" | grep .; then
  echo "$manual refers to a file beside it" >&2
  exit 1
fi
for command in "" decode patch chart controls; do
  # shellcheck disable=SC2086  # no command: the program's own help
  wine "$unpacked/timercalc-cli.exe" $command --help
done >"$work/help.txt"
grep -q 'Usage: timercalc-cli chart' "$work/help.txt"
for text in "$manual" "$unpacked/timercalc-cli.txt" "$work/help.txt"; do
  if grep -Eiw "$other_systems" "$text" || grep -F -e /usr/ -e '$(' "$text"; then
    echo "$text speaks of another system" >&2
    exit 1
  fi
done

echo "== timercalc-cli.exe: the command-line tables"
# The tests of the Linux writer itself (file modes, links, a file-size limit) stay out.
TIMERCALC_CLI_COMMAND="wine $unpacked/timercalc-cli.exe" timeout 1200 \
  build/bin/cli_tests --gtest_brief=1 \
  --gtest_filter='-*KeepsItsMode:*RawBytesAreWritten*:*ReadBackCheck*:*FileSizeLimit*'

echo "== timercalc-cli.exe: Cyrillic paths in the arguments, the same bytes as the Linux build"
mkdir -p "$work/Прошивка таймера"
args=(-i 1=8:00-20:30 -p 3=10 -r 06:15 -c -5)
wine "$unpacked/timercalc-cli.exe" "${args[@]}" -o "$work/Прошивка таймера/настройки.txt"
build/bin/timercalc-cli "${args[@]}" -o "$work/linux.txt"
cmp "$work/Прошивка таймера/настройки.txt" "$work/linux.txt"
wine "$unpacked/timercalc-cli.exe" decode "$work/Прошивка таймера/настройки.txt" >"$work/decoded-win"
build/bin/timercalc-cli decode "$work/linux.txt" >"$work/decoded-linux"
cmp "$work/decoded-win" "$work/decoded-linux"

echo "== timercalc-cli.exe chart: the same terminal chart and SVG as the Linux build"
chart=(chart -i 1=8:00-20:30 -i 2=22:00-6:00 -p 3=10 -i 4=23:00-23:00 -i 6=23:59-0:00 -p 6=255)
export LC_ALL=C.UTF-8 COLUMNS=80
wine "$unpacked/timercalc-cli.exe" "${chart[@]}" >"$work/chart-win"
build/bin/timercalc-cli "${chart[@]}" >"$work/chart-linux"
cmp "$work/chart-win" "$work/chart-linux"
wine "$unpacked/timercalc-cli.exe" "${chart[@]}" --svg "$work/Прошивка таймера/день.svg"
build/bin/timercalc-cli "${chart[@]}" --svg "$work/day-linux.svg"
cmp "$work/Прошивка таймера/день.svg" "$work/day-linux.svg"
unset LC_ALL COLUMNS

echo "== the installer: install, upgrade from an older version, the same version rebuilt, removal"
cmake --build build-win --target windows_msi_older windows_msi_rebuilt >/dev/null
msi=$(ls -t build-win/timercalc-*-x64.msi | head -n 1)
older=build-win/older/timercalc-0.0.1-x64.msi
version=${msi#build-win/timercalc-}
version=${version%-x64.msi}
rebuilt=build-win/rebuilt/timercalc-$version-x64.msi
product_code() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r'; }
[ "$(product_code "$msi")" != "$(product_code "$rebuilt")" ] ||
  { echo "$rebuilt has the ProductCode of $msi: no rebuild to test with" >&2; exit 1; }
# One user's install, asking for no administrator: per-user scope, no elevation in the summary.
msiinfo export "$msi" Property | grep -q '^ALLUSERS' && { echo "$msi installs for all users" >&2; exit 1; }
(($(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p') & 8)) ||
  { echo "$msi asks for administrator rights" >&2; exit 1; }
folder_of() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }
installed="$(folder_of LOCALAPPDATA)/Programs/timercalc"
menu="$(folder_of APPDATA)/Microsoft/Windows/Start Menu/Programs"
# The entries under installed programs that carry the product's name, each as
# "version|publisher"; wine keeps a user's install under HKLM, Windows under HKCU.
entries() {
  local hive
  for hive in HKEY_LOCAL_MACHINE HKEY_CURRENT_USER; do
    rm -f "$work/uninstall.reg"
    wine regedit /e "$(winepath -w "$work/uninstall.reg")" \
      "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" >/dev/null 2>&1 || true
    [ -f "$work/uninstall.reg" ] || continue
    iconv -f UTF-16 -t UTF-8 "$work/uninstall.reg" | tr -d '\r' | awk -F'"' '
      /^\[/ { if (name == "Калькулятор таймера") print version "|" publisher
               name = version = publisher = "" }
      $2 == "DisplayName" { name = $4 }
      $2 == "DisplayVersion" { version = $4 }
      $2 == "Publisher" { publisher = $4 }
      END { if (name == "Калькулятор таймера") print version "|" publisher }'
  done
}
# A shortcut names its target's folder and file, each as UTF-16 or as ASCII.
points_to() {
  python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(not all(n.encode("utf-16-le") in data or (n.isascii() and n.encode() in data)
                 for n in sys.argv[2:]))' "$@"
}
expect_installed() {  # $1: the version the one entry shows
  local file
  for file in timercalc.exe timercalc-cli.exe LICENSE.txt timercalc-cli.txt Руководство.html; do
    cmp "$installed/$file" "$unpacked/$file"
  done
  [ "$(entries)" = "$1|The timercalc developers" ] ||
    { echo "installed programs show: $(entries)" >&2; exit 1; }
  wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s | grep -q 'ProductIcon.*timercalc\.ico'
  points_to "$menu/Калькулятор таймера.lnk" timercalc timercalc.exe
  points_to "$menu/Руководство калькулятора таймера.lnk" timercalc Руководство.html
}
timeout 300 wine msiexec /i "$older" /qn
expect_installed 0.0.1
timeout 300 wine msiexec /i "$msi" /qn
expect_installed "$version"
# A rebuild of the same version takes the place of the installed one, not one beside it.
timeout 300 wine msiexec /i "$rebuilt" /qn
expect_installed "$version"
if timeout 300 wine msiexec /i "$older" /qn; then
  echo "$older installed over $version" >&2
  exit 1
fi
expect_installed "$version"
wine "$installed/timercalc-cli.exe" "${args[@]}" -o "$work/installed.txt"
cmp "$work/installed.txt" "$work/linux.txt"
timeout 300 wine msiexec /x "$rebuilt" /qn
if [ -e "$installed" ] || ls "$menu" | grep -q 'таймера' || [ -n "$(entries)" ] ||
  wine reg query 'HKCU\Software\timercalc' >/dev/null 2>&1; then
  echo "the removal left something behind" >&2
  exit 1
fi

if [ -x build-win/bin/win32_tests.exe ]; then
  echo "== win32_tests.exe"
  rm -rf build-win/screenshots
  mkdir -p build-win/screenshots
  win32_tests() {
    (cd build-win && TIMERCALC_SCREENSHOTS="screenshots" timeout 600 \
      wine bin/win32_tests.exe --gtest_brief=1 "$@")
  }
  win32_tests
  # The window at 120 and 144 dpi (125 % and 150 %), as the display settings set it; each new
  # process reads it.
  set_dpi() {
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
      >/dev/null 2>&1
  }
  for dpi in 120 144; do
    echo "== win32_tests.exe at $dpi dpi"
    set_dpi "$dpi"
    TIMERCALC_DPI_LOWERED=0 \
      win32_tests --gtest_filter='DpiTest.*:WindowTest.Screenshot:WindowTest.FontsSizeAndTexts:DayChartWindowTest.OpensWith*'
  done
  set_dpi 96
  # The code box without a narrow face (a fresh prefix has none: "Arial Narrow" is drawn in a
  # wider face) and with one put in its place.
  fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
  echo "== win32_tests.exe without a narrow face"
  TIMERCALC_NARROW_FACE=0 win32_tests --gtest_filter='DpiTest.*'
  echo "== win32_tests.exe with Liberation Sans Narrow for Arial Narrow"
  timeout 60 wine reg add "$fonts" /v 'Arial Narrow' /d 'Liberation Sans Narrow' /f >/dev/null 2>&1
  TIMERCALC_NARROW_FACE=1 win32_tests --gtest_filter='DpiTest.*'
  timeout 60 wine reg delete "$fonts" /v 'Arial Narrow' /f >/dev/null 2>&1
  # The desktop process takes its screen from the display it starts on: started again there.
  echo "== win32_tests.exe at 144 dpi on a screen 1280 pixels wide"
  wineserver -k
  timeout 60 wineserver -w
  export DISPLAY=$narrow_display
  wineserver -p
  set_dpi 144
  TIMERCALC_DPI_LOWERED=1 win32_tests --gtest_filter='DpiTest.*:WindowTest.Screenshot:DayChartWindowTest.OpensWith*'
  # The chart's window on that short screen at 120 dpi too.
  set_dpi 120
  win32_tests --gtest_filter='DayChartWindowTest.OpensWith*'
  for shot in build-win/screenshots/*.bmp; do
    convert "$shot" "${shot%.bmp}.png"
    rm "$shot"
  done
fi
if [ -s "$WINE_RETRY_LOG" ]; then
  echo "wine itself failed to start $(wc -l <"$WINE_RETRY_LOG") times and was started again:"
  cat "$WINE_RETRY_LOG"
fi
echo "Windows tests passed."
