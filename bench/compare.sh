#!/usr/bin/env bash
# Whole-process figures, side by side, printed as ratios from one run:
#   - timercalc-cli writing six records against srec_cat writing them from a 96-byte binary;
#   - timercalc-cli decode and patch of generated firmware files (64 KiB to 16 MiB of data)
#     against a srec_cat copy of the same file, in time and in peak memory, and decode against
#     plain_hex_check, a plain single-pass check of the same file's records;
#   - one keystroke through the window's network against the plain encoder, in instructions
#     (callgrind, 2,000 of each; the in-process times and allocations are timercalc_bench's);
#   - the window's start until mapped, and its memory 2 s after start, against a Qt 6 Widgets
#     hello-world window (on Xvfb when present, else offscreen);
#   - the entries fuzz target's inputs a second, built as ./fuzz.sh builds it.
# Each figure that has a goal is printed with it, and the goals are listed again at the end.
# It measures; it asserts nothing.
# Usage: bench/compare.sh [--quick] [keystroke|cli|window|fuzz]
#   (--quick: fewer runs; a part name: that part only)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh bench

runs=(--warmup 3 --min-runs 10)
parts="keystroke cli window fuzz"
fuzz_seconds=60
for arg in "$@"; do
  case "$arg" in
    --quick) runs=(--warmup 1 --runs 3) fuzz_seconds=20 ;;
    keystroke | cli | window | fuzz) parts=$arg ;;
    *) echo "usage: bench/compare.sh [--quick] [keystroke|cli|window|fuzz]" >&2; exit 2 ;;
  esac
done

cmake --preset dev >/dev/null
cmake --build --preset dev -j "${JOBS:-$(nproc)}" --target timercalc-cli plain_hex_check timercalc_window_bench \
  hello_window_bench timercalc_count timercalc_bench >/dev/null
bin=$PWD/build/bin
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
echo "(load average: $(cut -d ' ' -f 1-3 /proc/loadavg))"

# Every figure with a goal goes through here: printed beside the goal, and kept for the list at
# the end.  Usage: goal LABEL FIGURE-TEXT VALUE LIMIT (met when VALUE <= LIMIT; with a leading
# ">=" on LIMIT, when VALUE >= LIMIT).
goals=()
goal() {
  local label=$1 figure=$2 value=$3 limit=$4 verdict
  verdict=$(python3 -c '
import sys
v, l = float(sys.argv[1]), sys.argv[2]
ok = v >= float(l[2:]) if l.startswith(">=") else v <= float(l)
print("met" if ok else "NOT MET")' "$value" "$limit")
  local sign="<="
  [[ $limit == ">="* ]] && sign=">=" && limit=${limit:2}
  local line
  line=$(printf '%-58s %-30s goal %s %-6s %s' "$label" "$figure" "$sign" "$limit" "$verdict")
  echo "   -> $line"
  goals+=("$line")
}

# Mean seconds of each command, by hyperfine; prints the two means and their ratio, and keeps the
# ratio in $ratio.
compare_time() {
  local label=$1 ours=$2 theirs=$3
  hyperfine -N "${runs[@]}" --export-json "$work/t.json" "$ours" "$theirs" >/dev/null 2>&1
  python3 - "$label" "$work/t.json" >"$work/line" <<'PY'
import json, sys
r = json.load(open(sys.argv[2]))["results"]
a, b = r[0]["mean"], r[1]["mean"]
print(f"{sys.argv[1]:<52} time   {a*1000:10.1f} ms  vs {b*1000:10.1f} ms   ratio {a/b:6.2f}")
print(f"{a/b:.3f}")
PY
  head -n 1 "$work/line"
  ratio=$(tail -n 1 "$work/line")
}

# Peak resident memory (kB) of each command, by /usr/bin/time; prints them and their ratio, and
# keeps our peak as a multiple of SIZE (bytes) in $per_file.
compare_memory() {
  local label=$1 ours=$2 theirs=$3 size=${4:-}
  local a b
  a=$(/usr/bin/time -f %M sh -c "$ours >/dev/null" 2>&1 >/dev/null | tail -n 1)
  b=$(/usr/bin/time -f %M sh -c "$theirs >/dev/null" 2>&1 >/dev/null | tail -n 1)
  python3 - "$label" "$a" "$b" "$size" >"$work/line" <<'PY'
import sys
label, a, b, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
extra = f"   {a*1024/int(size):5.2f} x the file" if size else ""
print(f"{label:<52} memory {a/1024:10.1f} MB  vs {b/1024:10.1f} MB   ratio {a/b:6.2f}{extra}")
print(f"{a*1024/int(size):.3f}" if size else "0")
PY
  head -n 1 "$work/line"
  per_file=$(tail -n 1 "$work/line")
}

# Instructions callgrind counts inside the named function of one timercalc_count run.
count_instructions() {
  local function=$1 mode=$2 n=$3 out
  out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="*$function*" \
    "$bin/timercalc_count" "$mode" "$n" 2>&1 >/dev/null | sed -n 's/.*Collected : //p')
  echo "$out"
}

if [[ $parts == *keystroke* ]]; then
  echo "== one keystroke against the plain encoder (in-process time by timercalc_bench; instructions by callgrind)"
  reps=5
  [[ ${runs[*]} == *--runs* ]] && reps=3
  "$bin/timercalc_bench" --benchmark_filter='^BM_(KeystrokeToHexLines|PlainEncoder)$' \
    --benchmark_repetitions=$reps --benchmark_out="$work/k.json" --benchmark_out_format=json \
    >/dev/null 2>&1
  python3 - "$work/k.json" >"$work/line" <<'PY'
import json, statistics, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
def median(name):
    return statistics.median(b["real_time"] for b in runs if b["run_name"] == name)
a, b = median("BM_KeystrokeToHexLines"), median("BM_PlainEncoder")
print(f"{'keystroke (median of each)':<52} time   {a/1000:10.2f} us  vs {b/1000:10.3f} us   ratio {a/b:6.1f}")
print(f"{a/b:.2f}")
PY
  head -n 1 "$work/line"
  ratio=$(tail -n 1 "$work/line")
  goal "keystroke to code text and 8 lines, time" "${ratio}x the plain encoder" "$ratio" 30
  n=2000
  a=$(count_instructions typeKeystrokes network $n)
  b=$(count_instructions encodePlain plain $n)
  ratio=$(python3 -c 'import sys; print(f"{int(sys.argv[1]) / int(sys.argv[2]):.2f}")' "$a" "$b")
  python3 - "$a" "$b" "$n" <<'PY'
import sys
a, b, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
print(f"{'keystroke':<52} instr  {a/n/1000:10.1f} k   vs {b/n/1000:10.1f} k    ratio {a/b:6.2f}")
PY
  goal "keystroke to code text and 8 lines, instructions" "${ratio}x the plain encoder" "$ratio" 20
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
goal "timercalc-cli <all settings> -o f, time" "${ratio}x srec_cat" "$ratio" 0.5
# timercalc-cli syncs the file and its folder before it answers; srec_cat does not. The same
# srec_cat followed by a sync of the file and the folder of its own is the like-for-like figure.
compare_time "six records, srec_cat followed by a sync" \
  "$bin/timercalc-cli $settings -o $work/out.txt" \
  "sh -c 'srec_cat $work/eeprom.bin -binary -offset 0x4200 -o $work/out.hex -intel -obs=16 && sync $work/out.hex $work'"
goal "timercalc-cli <all settings> -o f, time (both synced)" "${ratio}x srec_cat + sync" "$ratio" 0.5
# The floor under any command: a process that starts and does nothing.
compare_time "floor: /bin/true against the same srec_cat" "/bin/true" \
  "srec_cat $work/eeprom.bin -binary -offset 0x4200 -o $work/out.hex -intel -obs=16"
a=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/timercalc-cli" $settings \
  -o "$work/out.txt" 2>&1 | sed -n 's/.*Collected : //p')
b=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null srec_cat "$work/eeprom.bin" -binary \
  -offset 0x4200 -o "$work/out.hex" -intel -obs=16 2>&1 | sed -n 's/.*Collected : //p')
ratio=$(python3 -c 'import sys; print(f"{int(sys.argv[1]) / int(sys.argv[2]):.2f}")' "$a" "$b")
python3 - "$a" "$b" <<'PY'
import sys
a, b = int(sys.argv[1]), int(sys.argv[2])
print(f"{'six records':<52} instr  {a/1e6:10.1f} M   vs {b/1e6:10.1f} M    ratio {a/b:6.2f}")
PY
goal "timercalc-cli <all settings> -o f, instructions" "${ratio}x srec_cat" "$ratio" 0.5

# The goals of decode's memory and time and of patch's time hold for the largest file; the goal of
# patch's memory for every size from 1 MiB.
big() { [ "$size" -ge 1048576 ]; }
largest() { [ "$size" -eq 16777216 ]; }
for size in 65536 1048576 4194304 16777216; do
  fw=$work/fw-$size.hex
  srec_cat -generate 0 "$size" -repeat-data 0x12 0x34 0x56 0x78 0x9A -exclude 0x4200 0x4260 \
    "$work/eeprom.hex" -intel -o "$fw" -intel -obs=16
  bytes=$(stat -c %s "$fw")
  label="$((size / 1024)) KiB of data ($((bytes / 1024)) KiB file)"
  copy="srec_cat $fw -intel -o $work/copy.hex -intel"
  compare_time "decode, $label" "$bin/timercalc-cli decode $fw" "$copy"
  compare_memory "decode, $label" "$bin/timercalc-cli decode $fw" "$copy" "$bytes"
  largest && goal "decode, $label, peak memory" "${per_file}x the file" "$per_file" 1.5
  compare_time "decode vs plain check, $label" "$bin/timercalc-cli decode $fw" \
    "$bin/plain_hex_check $fw"
  largest && goal "decode, $label, time" "${ratio}x plain_hex_check" "$ratio" 3
  compare_memory "decode vs plain check, $label" "$bin/timercalc-cli decode $fw" \
    "$bin/plain_hex_check $fw" "$bytes"
  compare_time "patch, $label" "$bin/timercalc-cli patch $fw -c 7 -o $work/new.hex" "$copy"
  largest && goal "patch, $label, time" "${ratio}x a srec_cat copy" "$ratio" 1
  compare_memory "patch, $label" "$bin/timercalc-cli patch $fw -c 7 -o $work/new.hex" "$copy" "$bytes"
  big && goal "patch, $label, peak memory" "${per_file}x the file" "$per_file" 3
done
fi

if [[ $parts == *window* ]]; then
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
goal "window start until mapped, time" "${ratio}x a hello-world window" "$ratio" 1.15
probe=$(TIMERCALC_STAY_MS=2000 "$bin/timercalc_window_bench" 2>/dev/null)
ours=$(awk '/VmRSS/ {print $2}' <<<"$probe")
size=$(awk '/Window:/ {print $2}' <<<"$probe")
theirs=$(TIMERCALC_STAY_MS=2000 "$bin/hello_window_bench" 2>/dev/null | awk '/VmRSS/ {print $2}')
python3 - "$ours" "$theirs" <<'PY'
import sys
a, b = int(sys.argv[1]), int(sys.argv[2])
print(f"{'window memory 2 s after start':<52} memory {a/1024:10.1f} MB  vs {b/1024:10.1f} MB   +{(a-b)/1024:.1f} MB")
PY
extra=$(python3 -c 'import sys; print(f"{(int(sys.argv[1]) - int(sys.argv[2])) / 1024:.1f}")' "$ours" "$theirs")
goal "window memory 2 s after start" "+${extra} MB over a hello-world" "$extra" 3
# The window's painted buffer alone is its width x height x 4 bytes: the same figure against a
# hello-world window of the calculator's size shows what the calculator itself adds.
same=$(TIMERCALC_HELLO_SIZE=$size TIMERCALC_STAY_MS=2000 "$bin/hello_window_bench" 2>/dev/null |
  awk '/VmRSS/ {print $2}')
python3 - "$ours" "$same" "$size" <<'PY'
import sys
a, b = int(sys.argv[1]), int(sys.argv[2])
label = f"window memory, hello-world also {sys.argv[3]}"
print(f"{label:<52} memory {a/1024:10.1f} MB  vs {b/1024:10.1f} MB   +{(a-b)/1024:.1f} MB")
PY
extra=$(python3 -c 'import sys; print(f"{(int(sys.argv[1]) - int(sys.argv[2])) / 1024:.1f}")' "$ours" "$same")
goal "window memory 2 s after start, same-size hello-world" "+${extra} MB over it" "$extra" 3
fi

if [[ $parts == *fuzz* ]]; then
echo "== the entries fuzz target (ASan, UBSan, coverage), ${fuzz_seconds} s from the committed corpus"
rate=$(./fuzz.sh --rate entries "$fuzz_seconds")
echo "fuzz_entries: $rate inputs a second"
goal "entries fuzz target" "$rate inputs a second" "$rate" ">=500"
fi

echo "== goals (load average now: $(cut -d ' ' -f 1-3 /proc/loadavg))"
printf '%s\n' "${goals[@]}"
