#!/usr/bin/env bash
# Whole-process figures, side by side, printed as ratios from one run:
#   - timercalc-cli writing six records against srec_cat writing them from a 96-byte binary;
#   - timercalc-cli decode and patch of generated firmware files (64 KiB, 1 MiB, 16 MiB of data)
#     against a srec_cat copy of the same file, in time and in peak memory, and decode against
#     plain_hex_check, a plain single-pass check of the same file's records;
#   - one keystroke through the window's network against the plain encoder, in instructions
#     (callgrind, 2,000 of each; the in-process times and allocations are timercalc_bench's);
#   - the window's start until mapped, and its memory 2 s after start, against a Qt 6 Widgets
#     hello-world window (on Xvfb when present, else offscreen).
# It measures; it asserts nothing.
# Usage: bench/compare.sh [--quick] [keystroke|cli|window]
#   (--quick: fewer runs; a part name: that part only)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh bench

runs=(--warmup 3 --min-runs 10)
parts="keystroke cli window"
for arg in "$@"; do
  case "$arg" in
    --quick) runs=(--warmup 1 --runs 3) ;;
    keystroke | cli | window) parts=$arg ;;
    *) echo "usage: bench/compare.sh [--quick] [keystroke|cli|window]" >&2; exit 2 ;;
  esac
done

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target timercalc-cli plain_hex_check timercalc_window_bench \
  hello_window_bench timercalc_count >/dev/null
bin=$PWD/build/bin
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Mean seconds of each command, by hyperfine; prints the two means and their ratio.
compare_time() {
  local label=$1 ours=$2 theirs=$3
  hyperfine -N "${runs[@]}" --export-json "$work/t.json" "$ours" "$theirs" >/dev/null 2>&1
  python3 - "$label" "$work/t.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[2]))["results"]
a, b = r[0]["mean"], r[1]["mean"]
print(f"{sys.argv[1]:<52} time   {a*1000:10.1f} ms  vs {b*1000:10.1f} ms   ratio {a/b:6.2f}")
PY
}

# Peak resident memory (kB) of each command, by /usr/bin/time; prints them and their ratio.
compare_memory() {
  local label=$1 ours=$2 theirs=$3 size=${4:-}
  local a b
  a=$(/usr/bin/time -f %M sh -c "$ours >/dev/null" 2>&1 >/dev/null | tail -n 1)
  b=$(/usr/bin/time -f %M sh -c "$theirs >/dev/null" 2>&1 >/dev/null | tail -n 1)
  python3 - "$label" "$a" "$b" "$size" <<'PY'
import sys
label, a, b, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
extra = f"   {a*1024/int(size):5.2f} x the file" if size else ""
print(f"{label:<52} memory {a/1024:10.1f} MB  vs {b/1024:10.1f} MB   ratio {a/b:6.2f}{extra}")
PY
}

# Instructions callgrind counts inside the named function of one timercalc_count run.
count_instructions() {
  local function=$1 mode=$2 n=$3 out
  out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="*$function*" \
    "$bin/timercalc_count" "$mode" "$n" 2>&1 >/dev/null | sed -n 's/.*Collected : //p')
  echo "$out"
}

if [[ $parts == *keystroke* ]]; then
  echo "== one keystroke against the plain encoder (instructions, callgrind)"
  n=2000
  a=$(count_instructions typeKeystrokes network $n)
  b=$(count_instructions encodePlain plain $n)
  python3 - "$a" "$b" "$n" <<'PY'
import sys
a, b, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
print(f"{'keystroke':<34} instr  {a/n/1000:10.1f} k   vs {b/n/1000:10.1f} k    ratio {a/b:6.2f}")
PY
fi

if [[ $parts == *cli* ]]; then
echo "== the command line against srec_cat"
settings="-i 1=8:00-20:30 -i 2=22:00-6:00 -i 3=0:00-0:00 -i 4=12:15-12:45 -i 5=1:01-2:02 \
-i 6=3:03-4:04 -i 7=5:05-6:06 -i 8=23:59-0:01 -p 3=10 -p 8=255 -r 06:15 -c -5"
"$bin/timercalc-cli" $settings -o "$work/timer.txt"
tail -n 7 "$work/timer.txt" | tr -d '\r' >"$work/eeprom.hex"
srec_cat "$work/eeprom.hex" -intel -offset -0x4200 -o "$work/eeprom.bin" -binary
compare_time "six records" "$bin/timercalc-cli $settings -o $work/out.txt" \
  "srec_cat $work/eeprom.bin -binary -offset 0x4200 -o $work/out.hex -intel -obs=16"
a=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/timercalc-cli" $settings \
  -o "$work/out.txt" 2>&1 | sed -n 's/.*Collected : //p')
b=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null srec_cat "$work/eeprom.bin" -binary \
  -offset 0x4200 -o "$work/out.hex" -intel -obs=16 2>&1 | sed -n 's/.*Collected : //p')
python3 - "$a" "$b" <<'PY'
import sys
a, b = int(sys.argv[1]), int(sys.argv[2])
print(f"{'six records':<34} instr  {a/1e6:10.1f} M   vs {b/1e6:10.1f} M    ratio {a/b:6.2f}")
PY

for size in 65536 1048576 16777216; do
  fw=$work/fw-$size.hex
  srec_cat -generate 0 "$size" -repeat-data 0x12 0x34 0x56 0x78 0x9A -exclude 0x4200 0x4260 \
    "$work/eeprom.hex" -intel -o "$fw" -intel -obs=16
  bytes=$(stat -c %s "$fw")
  label="$((size / 1024)) KiB of data ($((bytes / 1024)) KiB file)"
  copy="srec_cat $fw -intel -o $work/copy.hex -intel"
  compare_time "decode, $label" "$bin/timercalc-cli decode $fw" "$copy"
  compare_memory "decode, $label" "$bin/timercalc-cli decode $fw" "$copy" "$bytes"
  compare_time "decode vs plain check, $label" "$bin/timercalc-cli decode $fw" \
    "$bin/plain_hex_check $fw"
  compare_memory "decode vs plain check, $label" "$bin/timercalc-cli decode $fw" \
    "$bin/plain_hex_check $fw" "$bytes"
  compare_time "patch, $label" "$bin/timercalc-cli patch $fw -c 7 -o $work/new.hex" "$copy"
  compare_memory "patch, $label" "$bin/timercalc-cli patch $fw -c 7 -o $work/new.hex" "$copy" "$bytes"
done
fi

[[ $parts == *window* ]] || exit 0
echo "== the window against a hello-world window"
if command -v Xvfb >/dev/null; then
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:97 QT_QPA_PLATFORM=xcb
  sleep 1
  echo "(Xvfb)"
else
  export QT_QPA_PLATFORM=offscreen
  echo "(offscreen)"
fi
compare_time "window start until mapped" "$bin/timercalc_window_bench" "$bin/hello_window_bench"
ours=$(TIMERCALC_STAY_MS=2000 "$bin/timercalc_window_bench" | awk '/VmRSS/ {print $2}')
theirs=$(TIMERCALC_STAY_MS=2000 "$bin/hello_window_bench" | awk '/VmRSS/ {print $2}')
python3 - "$ours" "$theirs" <<'PY'
import sys
a, b = int(sys.argv[1]), int(sys.argv[2])
print(f"{'window memory 2 s after start':<52} memory {a/1024:10.1f} MB  vs {b/1024:10.1f} MB   +{(a-b)/1024:.1f} MB")
PY
