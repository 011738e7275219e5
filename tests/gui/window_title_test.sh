#!/usr/bin/env bash
# The window's title as tools that read X properties see it, under the locales people have: the
# classic WM_NAME must decode to the title, and _NET_WM_NAME must equal it.
#   window_title_test.sh PROGRAM
# Runs PROGRAM on an Xvfb display of its own with LANG=C.UTF-8, with LANG=en_US.UTF-8 where no
# such locale exists, and with LANG=ru_RU.UTF-8 built for the test into a folder of its own.
set -euo pipefail
program=$1
title="Калькулятор для суточного циклического таймера на 8 интервалов"

for tool in Xvfb xprop xdotool localedef; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/deps.sh)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Only the locales made here exist for the program: en_US.UTF-8 is missing whatever the machine
# has installed, and ru_RU.UTF-8 is there.
mkdir "$work/locales"
localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" 2>/dev/null ||
  { echo "cannot build ru_RU.UTF-8 (package locales)"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

failed=0
for lang in C.UTF-8 en_US.UTF-8 ru_RU.UTF-8; do
  env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LC_TIME -u LC_NUMERIC -u LANGUAGE \
    LANG="$lang" LOCPATH="$work/locales" QT_QPA_PLATFORM=xcb "$program" >"$work/out" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -1) ||
    true
  if [ -z "$window" ]; then
    echo "LANG=$lang: no window appeared"; cat "$work/out"; failed=1
  else
    # xprop decodes WM_NAME from its own encoding into UTF-8.
    wm_name=$(LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME)
    net_name=$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME)
    if [ "$wm_name" != "WM_NAME(COMPOUND_TEXT) = \"$title\"" ] &&
       [ "$wm_name" != "WM_NAME(UTF8_STRING) = \"$title\"" ]; then
      echo "LANG=$lang: $wm_name"; failed=1
    fi
    if [ "$net_name" != "_NET_WM_NAME(UTF8_STRING) = \"$title\"" ]; then
      echo "LANG=$lang: $net_name"; failed=1
    fi
    found=$(xdotool search --name "^$title\$" 2>/dev/null | head -1) || true
    [ "$found" = "$window" ] || { echo "LANG=$lang: xdotool search --name does not find it"; failed=1; }
  fi
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  [ "$failed" = 0 ] && echo "LANG=$lang: WM_NAME and _NET_WM_NAME read \"$title\""
done
exit "$failed"
