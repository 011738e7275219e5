#!/usr/bin/env bash
# Checks of the installed files and of the Debian package.
#   package_test.sh MODE BUILD_DIR APP_ID VERSION
# MODE: install   cmake --install into a temporary prefix, then every file's place and content
#       build     the .deb, once, into BUILD_DIR/tests/package
#       contents  its files and fields (dpkg-deb)
#       lintian   no error from lintian
#       system    only with TIMERCALC_PACKAGE_SYSTEM=1, as root on Debian: apt-get install, use it
#                 from the system paths, remove it and exactly what its install added
# The build's settings come in the environment: TIMERCALC_TEST_MANUAL (ON when the manual is
# built), TIMERCALC_TEST_HOMEPAGE and TIMERCALC_TEST_SCREENSHOT_URL (empty when unset).
# Exit code 77 means skipped.
set -euo pipefail

mode=$1 build=$(cd "$2" && pwd) id=$3 version=$4
manual=${TIMERCALC_TEST_MANUAL:-ON} homepage=${TIMERCALC_TEST_HOMEPAGE:-}
screenshot=${TIMERCALC_TEST_SCREENSHOT_URL:-}
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$build/tests/package
sizes=(16 32 48 64 128 256)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}

# The installed files, relative to the prefix; $1 is the man pages' ending ("" or ".gz").
expected_files() {
  {
    echo bin/timercalc
    echo bin/timercalc-cli
    echo "share/applications/$id.desktop"
    echo share/doc/timercalc/changelog.gz
    echo share/doc/timercalc/copyright
    [ "$manual" = ON ] && echo share/doc/timercalc/Руководство.html
    for s in "${sizes[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/$id.png"; done
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    echo "share/man/man1/timercalc-cli.1$1"
    echo "share/man/man1/timercalc.1$1"
    [ "$manual" = ON ] && echo "share/man/ru/man1/timercalc.1$1"
    echo "share/metainfo/$id.metainfo.xml"
  } | sort
}

# "WIDTH HEIGHT COLOURTYPE" from a PNG's header.
png_header() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  local w h
  w=$(od -An -j16 -N4 -tu1 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -j20 -N4 -tu1 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "$w $h $(od -An -j25 -N1 -tu1 "$1" | tr -d ' ')"
}

# A key of a desktop entry's main group.
desktop_key() { sed -n "s/^$2=//p" "$1" | head -1; }

# Checks of a desktop entry that the validator does not make: our id, icon, program, menus.
check_desktop_entry() {
  local entry=$1 bindir=$2
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  [ "$(desktop_key "$entry" Icon)" = "$id" ] || fail "the entry's icon is not $id"
  [ "$(desktop_key "$entry" Exec)" = timercalc ] || fail "the entry does not start timercalc"
  [ -x "$bindir/$(desktop_key "$entry" TryExec)" ] || fail "TryExec names no installed program"
  [ "$(desktop_key "$entry" Categories)" = "Utility;Calculator;Electronics;" ] ||
    fail "wrong menu categories"
  for key in Name Comment; do
    [ -n "$(desktop_key "$entry" "$key")" ] && [ -n "$(desktop_key "$entry" "$key\[ru\]")" ] ||
      fail "$key needs English and Russian"
  done
}

check_install() {
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  cmake --install "$build" --prefix "$prefix" >/dev/null

  diff <(expected_files "") <(cd "$prefix" && find . ! -type d | sed 's,^\./,,' | sort) ||
    fail "installed files differ from the list (< missing, > unexpected)"

  "$prefix/bin/timercalc-cli" --help >/dev/null || fail "the installed timercalc-cli does not run"

  check_desktop_entry "$prefix/share/applications/$id.desktop" "$prefix/bin"

  local meta=$prefix/share/metainfo/$id.metainfo.xml
  # With the network checks: every address in it must answer.
  appstreamcli validate "$meta" || fail "appstreamcli rejects the metadata"
  grep -q "<id>$id</id>" "$meta" || fail "the metadata's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" ||
    fail "the metadata does not launch $id.desktop"
  grep -q "<release version=\"$version\"" "$meta" || fail "the metadata's release is not $version"
  # Addresses only where the build was given them: no home page or picture that is not there.
  if [ -n "$screenshot" ]; then
    grep -qF "<image>${screenshot//&/&amp;}</image>" "$meta" || fail "the metadata lacks the screenshot"
    grep -q "<caption>" "$meta" || fail "no screenshot caption"
  else
    ! grep -q "<screenshot" "$meta" || fail "a screenshot without an address set"
  fi
  if [ -n "$homepage" ]; then
    grep -qF "<url type=\"homepage\">${homepage//&/&amp;}</url>" "$meta" || fail "the metadata lacks the home page"
  else
    ! grep -q "<url" "$meta" || fail "a home page without an address set"
  fi
  grep -q "<project_license>MIT</project_license>" "$meta" || fail "the metadata's licence is not MIT"

  # The licence in the machine-readable copyright file is the text of LICENSE, word for word.
  local copyright=$prefix/share/doc/timercalc/copyright
  head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not name the licence"
  diff <(sed -n '/^Permission/,$p' "$repo/LICENSE") \
    <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//') ||
    fail "the copyright file's licence differs from LICENSE"

  local s header
  for s in "${sizes[@]}"; do
    header=$(png_header "$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png") ||
      fail "${s}x${s}: not a PNG"
    [ "$header" = "$s $s 6" ] || fail "${s}x${s} holds a PNG of (width height colour type) $header"
  done

  # The scalable icon, drawn by another renderer, must be the same picture as the 48 px one.
  local drawn=$prefix/svg48.png rmse
  rsvg-convert -w 48 -h 48 -o "$drawn" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ||
    fail "the SVG icon does not render"
  rmse=$(compare -metric RMSE "$drawn" "$prefix/share/icons/hicolor/48x48/apps/$id.png" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p') || true
  [ -n "$rmse" ] || fail "ImageMagick could not compare the icons"
  awk -v e="$rmse" 'BEGIN { exit !(e < 0.02) }' ||
    fail "the SVG icon differs from the 48 px icon (normalised RMSE $rmse)"

  local copyright_fields
  copyright_fields=$(sed -n '/^$/q; p' "$copyright")
  if [ -n "$homepage" ]; then
    grep -qxF "Source: $homepage" <<<"$copyright_fields" || fail "the copyright file lacks Source"
  else
    ! grep -q '^Source:' <<<"$copyright_fields" || fail "the copyright file names a Source not set"
  fi
  ! grep -q '@[A-Z_]*@' <<<"$copyright_fields" || fail "the copyright file has an unconfigured field"

  local pages=(man1/timercalc man1/timercalc-cli) page warnings
  [ "$manual" = ON ] && pages+=(ru/man1/timercalc)
  for page in "${pages[@]}"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
      "$prefix/share/man/$page.1" 2>&1 >/dev/null) || fail "man cannot show $page.1"
    [ -z "$warnings" ] || fail "$page.1: $warnings"
    grep -q "^\.TH .* \"timercalc $version\"" "$prefix/share/man/$page.1" ||
      fail "$page.1 does not show the version $version"
  done
  if [ "$manual" != ON ]; then
    echo "installed files: all in place (built without the manual)"
    return
  fi
  # The Russian page, indexed as man -L ru finds it; the manual stands alone with its pictures.
  LC_ALL=C.UTF-8 lexgrog "$prefix/share/man/ru/man1/timercalc.1" | grep -q 'timercalc - калькулятор' ||
    fail "the Russian man page has no name line that man can index"
  local manual=$prefix/share/doc/timercalc/Руководство.html
  grep -q '<html [^>]*lang="ru"' "$manual" && grep -q 'src="data:image/png;base64,' "$manual" ||
    fail "the manual is not the Russian one with its pictures inside"
  ! grep -o 'src="[^d][^"]*"' "$manual" | grep . || fail "the manual needs a file beside it"
  ! grep -Eiw 'Проводник|msi|msiexec' "$manual" || fail "the manual speaks of Windows"
  echo "installed files: all in place"
}

deb_file() {
  local deb
  deb=$out/timercalc_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "no package $deb"
  echo "$deb"
}

build_package() {
  rm -rf "$out"
  mkdir -p "$out"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    fail "cpack failed"
  }
  deb_file
}

check_contents() {
  local deb
  deb=$(deb_file)
  diff <(expected_files .gz) <(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' |
    sed 's,^\./usr/,,' | sort) || fail "packaged files differ from the list (< missing, > unexpected)"
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./' &&
    fail "files outside /usr"

  [ "$(dpkg-deb -f "$deb" Package)" = timercalc ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

  # Depends: what the binaries link (computed by dpkg-shlibdeps), the fonts and Qt's translations,
  # nothing else.
  local depends names
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  names=$(echo "$depends" | tr ',|' '\n' | sed 's/(.*)//; s/ //g' | grep -v '^$' | sort -u)
  for need in libc6 'libstdc\+\+6' 'libqt6core6(t64)?' 'libqt6gui6(t64)?' 'libqt6widgets6(t64)?' \
    fonts-liberation qt6-translations-l10n; do
    grep -Eqx "$need" <<<"$names" || fail "Depends lacks $need"
  done
  for name in $names; do
    grep -Eqx 'libc6|libgcc-s1|libstdc\+\+6|libqt6(core|gui|widgets)6(t64)?|fonts-liberation|qt6-translations-l10n' <<<"$name" ||
      fail "Depends names $name, which the program does not need"
  done
  echo "package contents and fields: as expected"
}

check_lintian() {
  local deb
  deb=$(deb_file)
  lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
  echo "lintian: no errors"
}

# Under an X server: start the program as the menu would, with /ih, and press Enter on the box.
info_box() {
  "$1" /ih &
  local pid=$! box=""
  for _ in $(seq 1 150); do
    box=$(xdotool search --name '^Info$' 2>/dev/null | head -1) || true
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$box" ] || {
    kill "$pid" 2>/dev/null || true
    fail "no \"Info\" box appeared"
  }
  # A key can come before the box takes input; press until the program has ended.
  for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || break
    xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
    sleep 1
  done
  wait "$pid"
}

check_system() {
  [ "${TIMERCALC_PACKAGE_SYSTEM:-}" = 1 ] ||
    skip "installs the package system-wide: only with TIMERCALC_PACKAGE_SYSTEM=1"
  [ "$(id -u)" -eq 0 ] || skip "installing the package system-wide needs root"
  [ -f /etc/debian_version ] && command -v apt-get >/dev/null || skip "not a Debian system"
  if dpkg-query -W -f='${Status}' timercalc 2>/dev/null | grep -q "ok installed"; then
    skip "a timercalc package is installed already; the test leaves it alone"
  fi
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null ||
    skip "xvfb-run and xdotool are needed to answer the \"Info\" box"
  local deb
  deb=$(deb_file)

  local installed_before=$out/installed-before
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort \
    >"$installed_before"
  apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
  : >"$out/apt.log"
  # Leave the machine as it was, and touch nothing that others did meanwhile: what goes is what
  # this install set up ("Setting up NAME:ARCH (VERSION)" in its log), was not installed before,
  # and is still at the version it set up.
  restore() {
    local name version ours=()
    while read -r name version; do
      name=${name%%:*}
      grep -qx "$name" "$installed_before" && continue
      [ "$(dpkg-query -W -f='${db:Status-Abbrev}|${Version}' "$name" 2>/dev/null)" = "ii |$version" ] &&
        ours+=("$name")
    done < <(sed -n 's/^Setting up \([^ ]*\) (\([^)]*\)) \.\.\..*$/\1 \2/p' "$out/apt.log")
    if [ ${#ours[@]} -gt 0 ]; then
      DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${ours[@]}" >"$out/purge.log" 2>&1 ||
        echo "could not purge ${ours[*]} (see $out/purge.log)" >&2
    fi
  }
  trap restore EXIT
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "$deb" \
    >"$out/apt.log" 2>&1 || {
    cat "$out/apt.log"
    fail "apt-get cannot install the package"
  }

  local PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  [ "$(command -v timercalc-cli)" = /usr/bin/timercalc-cli ] || fail "timercalc-cli not on the path"
  (cd / && timercalc-cli --help >/dev/null) || fail "timercalc-cli --help fails"

  local page
  for page in timercalc timercalc-cli; do
    if [ -e "/usr/share/man/man1/$page.1.gz" ]; then
      [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page"
    elif grep -q "/man1/$page.1.gz" < <(dpkg -L timercalc); then
      echo "dpkg is set to leave out man pages here (path-exclude): man -w $page not checked"
    else
      fail "$page.1.gz is not in the package"
    fi
  done
  if [ -e /usr/share/man/ru/man1/timercalc.1.gz ]; then
    [ "$(man -L ru -w timercalc)" = /usr/share/man/ru/man1/timercalc.1.gz ] ||
      fail "man -L ru -w timercalc"
  fi

  local entry=/usr/share/applications/$id.desktop
  check_desktop_entry "$entry" /usr/bin
  [ -f "/usr/share/icons/hicolor/48x48/apps/$(desktop_key "$entry" Icon).png" ] ||
    fail "the entry's icon is not in the system's icon theme"
  local program
  program=$(command -v "$(desktop_key "$entry" Exec)") || fail "the entry's program is not on the path"
  env -u QT_QPA_PLATFORM timeout 120 xvfb-run -a "$0" info-box "$build" "$id" "$version" "$program" ||
    fail "timercalc /ih from the menu's command did not end with exit code 0"

  restore
  trap - EXIT
  dpkg-query -W -f='${Status}' timercalc 2>/dev/null | grep -q "ok installed" &&
    fail "the package is still installed"
  [ ! -e /usr/bin/timercalc ] || fail "/usr/bin/timercalc is left behind"
  echo "installed with apt-get, used from the system paths, removed again"
}

case $mode in
  install) check_install ;;
  build) build_package ;;
  contents) check_contents ;;
  lintian) check_lintian ;;
  system) check_system ;;
  info-box) info_box "$5" ;;
  *) fail "unknown mode $mode" ;;
esac
