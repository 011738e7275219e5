#!/usr/bin/env bash
# Walks the page with the Orca screen reader and prints what Orca says after each key: a way to
# hear the page again after a change, not a test (nothing is compared, CI does not run it).
# Orca, the browser and a speech server run on a screen of their own (Xvfb), with the
# accessibility bus of a D-Bus session of their own; speech goes to ALSA's null device, and Orca's
# debug log, written through a terminal so that it comes line by line, gives the words.
#   ./scripts/orca-walk.sh [chromium|firefox] [focus|browse]   (chromium focus by default)
#   focus:  Tab through a panel, typing (a limit, a refusal), Space on a pulse box, F1 and Esc,
#           Shift+F10 and Esc, the correction box
#   browse: Orca's browse mode, read with Down from the top of the page
#   ORCA_WALK_KEEP=1   keep the scratch folder, Orca's whole debug log in it
# Needs Debian's orca, speech-dispatcher, espeak-ng, xvfb, xdotool, at-spi2-core and the browser.
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-chromium}
walk=${2:-focus}
case "$engine" in chromium | firefox) ;; *) echo "orca-walk.sh: no engine $engine" >&2; exit 2 ;; esac
case "$walk" in focus | browse) ;; *) echo "orca-walk.sh: no walk $walk" >&2; exit 2 ;; esac

if [ "${ORCA_WALK_INSIDE:-}" != 1 ]; then
  # Orca refuses to start beside another of the same user.
  if other=$(pgrep -u "$(id -u)" -x orca); then
    echo "orca-walk.sh: Orca runs already (process $other); it starts one of its own" >&2
    exit 1
  fi
  cmake --preset web >/dev/null
  cmake --build --preset web -j "${JOBS:-6}" >/dev/null
  work=$(mktemp -d /tmp/timercalc-orca.XXXXXX)
  trap 'kill "$xvfb" 2>/dev/null || true; [ -n "${ORCA_WALK_KEEP:-}" ] || rm -rf "$work"' EXIT
  screen=77
  while [ -e "/tmp/.X11-unix/X$screen" ] || [ -e "/tmp/.X$screen-lock" ]; do screen=$((screen + 1)); done
  Xvfb ":$screen" -screen 0 1400x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  while [ ! -e "/tmp/.X11-unix/X$screen" ]; do sleep 0.1; done
  mkdir -p "$work/home/.config/speech-dispatcher" "$work/run"
  chmod 700 "$work/run"
  # No sound card: speech goes nowhere, as fast as it would be heard.
  { cat /etc/speech-dispatcher/speechd.conf
    printf 'AudioOutputMethod "alsa"\nAudioALSADevice "null"\nDefaultModule espeak-ng\n'
  } >"$work/home/.config/speech-dispatcher/speechd.conf"
  printf 'pcm.!default { type null }\n' >"$work/home/.asoundrc"
  # The session's services (dconf, the accessibility bus) start with this environment.
  ORCA_WALK_INSIDE=1 ORCA_WALK_WORK="$work" DISPLAY=":$screen" HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/run" GTK_MODULES=gail:atk-bridge GNOME_ACCESSIBILITY=1 \
    ACCESSIBILITY_ENABLED=1 NO_AT_BRIDGE=0 dbus-run-session -- "$0" "$engine" "$walk"
  exit
fi

work=$ORCA_WALK_WORK
log=$work/orca.debug
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  sleep 1
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -9 "${pids[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
sleep 1
gsettings set org.gnome.desktop.interface toolkit-accessibility true
# Python buffers a file it writes, but writes a terminal line by line.
python3 -c '
import os, sys, tty
master, slave = os.openpty()
tty.setraw(slave)
os.symlink(os.ttyname(slave), sys.argv[1])
with open(sys.argv[2], "ab", buffering=0) as out:
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        out.write(data)
' "$work/debug.tty" "$log" &
pids+=($!)
while [ ! -e "$work/debug.tty" ]; do sleep 0.1; done
orca --debug-file="$work/debug.tty" >"$work/orca.log" 2>&1 </dev/null &
pids+=($!)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port" >"$work/http.log" 2>&1 &
pids+=($!)
sleep 3
url=http://127.0.0.1:$port/
if [ "$engine" = chromium ]; then
  mkdir -p "$work/profile/Default"
  echo '{"translate":{"enabled":false}}' >"$work/profile/Default/Preferences"
  chromium --no-sandbox --test-type --user-data-dir="$work/profile" --no-first-run \
    --no-default-browser-check --disable-gpu --force-renderer-accessibility --password-store=basic \
    --window-position=0,0 --window-size=1300,950 "$url" >"$work/browser.log" 2>&1 </dev/null &
else
  mkdir -p "$work/profile"
  printf 'user_pref("%s", %s);\n' browser.shell.checkDefaultBrowser false \
    browser.aboutwelcome.enabled false datareporting.policy.dataSubmissionEnabled false \
    browser.startup.homepage_override.mstone '"ignore"' browser.translations.enable false \
    >"$work/profile/user.js"
  firefox-esr --no-remote --profile "$work/profile" -width 1300 -height 950 "$url" \
    >"$work/browser.log" 2>&1 </dev/null &
fi
pids+=($!)
sleep 12
xdotool mousemove 650 900  # no window manager: the keys go to the window under the pointer

said() { grep -ac "SPEECH OUTPUT" "$log" || true; }
# press KEY...: each key (xdotool's names; type:TEXT types), then what Orca said after it,
# without its echo of the keys pressed
press() {
  local k n
  for k in "$@"; do
    n=$(said)
    case "$k" in
      type:*) xdotool type --delay 250 "${k#type:}" ;;
      *) xdotool key "$k" ;;
    esac
    sleep "${PAUSE:-1.5}"
    printf '%-12s %s\n' "$k" "$(grep -a "SPEECH OUTPUT" "$log" | tail -n +$((n + 1)) |
      sed "s/^[0-9:.]* - SPEECH OUTPUT: //; s/ *{'established': [A-Za-z]*}\$//" |
      grep -v "^'\\(tab\\|left shift\\|right shift\\|left control\\|escape\\|space\\|backspace\\|dash\\|F1\\|F10\\|F5\\|insert\\|[0-9x]\\) *'\$" |
      paste -sd' ')"
  done
}

echo "== $engine, $walk (Orca's log: $log): at load"
grep -a "SPEECH OUTPUT" "$log" | sed "s/^[0-9:.]* - SPEECH OUTPUT: //; s/ *{'established': [A-Za-z]*}\$//" |
  paste -sd' '
if [ "$walk" = focus ]; then
  # From the first box: a refusal (which leaves the caret before the "0", so its text is
  # selected again), a limit, a time, the pulse box ticked and unticked, the
  # menu and the manual from there, then on to the correction box (the 43rd stop).
  press x ctrl+a type:75 Tab Tab Tab 7 Tab space space shift+F10 Down Escape F1 Down Escape
  PAUSE=0.4 press $(for _ in $(seq 37); do echo Tab; done) >/dev/null
  press Tab 1 2 minus Tab
else
  # Orca+A toggles between browse and focus mode; browse mode is wanted.
  case "$(press Insert+a)" in *Focus*) press Insert+a >/dev/null ;; esac
  press ctrl+Home
  PAUSE=${PAUSE:-0.8} press $(for _ in $(seq "${ORCA_WALK_LINES:-64}"); do echo Down; done)
fi
