#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for SECONDS each (default 60), starting from the
# committed corpus. The fuzz build is a folder of its own, build-fuzz/, apart from the normal build
# and its test list. New inputs collect in build-fuzz/corpus/<target>; a fault leaves its input in
# build-fuzz/artifacts/. Add what it finds to fuzz/corpus/<target> with:
#   build-fuzz/bin/fuzz_<target> -merge=1 fuzz/corpus/<target> build-fuzz/corpus/<target>
#
# ./fuzz.sh --rate TARGET SECONDS runs only fuzz_TARGET, the same way, and prints only its average
# inputs a second on stdout, for the benchmarks. New inputs go to a temporary folder that is
# removed after, so a measurement leaves build-fuzz/corpus and the repository as they were; a
# fault still leaves its input in build-fuzz/artifacts/, shows the log on stderr and fails.
set -euo pipefail
cd "$(dirname "$0")"

rate=
if [ "${1:-}" = --rate ]; then
  if [ $# -ne 3 ]; then
    echo "usage: ./fuzz.sh [SECONDS] | ./fuzz.sh --rate TARGET SECONDS" >&2
    exit 2
  fi
  rate=$2
  seconds=$3
else
  seconds=${1:-60}
fi

build=build-fuzz
targets=(hex_reader decode patch entries)
[ -n "$rate" ] && targets=("$rate")

configure() {
  ./scripts/deps.sh fuzz
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTIMERCALC_SANITIZE=ON -DTIMERCALC_LIBFUZZER=ON >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
}

# fuzz TARGET LOG CORPUS...: one libFuzzer run of SECONDS.
fuzz() {
  local t=$1 log=$2
  shift 2
  # Without the stack of every allocation and with a smaller quarantine, the sanitizers cost a
  # third less per input; a fault is run once more below with full stacks.
  ASAN_OPTIONS=detect_leaks=1:malloc_context_size=0:max_malloc_fill_size=0:quarantine_size_mb=16 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
    "$@" 2>"$log"
}

# fault TARGET LOG: what a failed run found, and its input run again with full stacks.
fault() {
  local t=$1 log=$2
  echo "fuzz_$t found a fault; see $log and $build/artifacts/"
  tail -n 30 "$log"
  found=$(ls -t "$build/artifacts/$t-"* 2>/dev/null | head -n 1 || true)
  if [ -n "$found" ]; then
    echo "== $found again, with full stacks (in $build/$t.full.log)"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/bin/fuzz_$t" "$found" >"$build/$t.full.log" 2>&1 || true
  fi
}

if [ -n "$rate" ]; then
  configure >&2
  mkdir -p "$build/artifacts"
  if [ ! -d "fuzz/corpus/$rate" ]; then
    echo "fuzz.sh: no corpus fuzz/corpus/$rate" >&2
    exit 2
  fi
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir "$scratch/corpus"
  if ! fuzz "$rate" "$scratch/log" "$scratch/corpus" "fuzz/corpus/$rate"; then
    cp "$scratch/log" "$build/$rate.log"
    fault "$rate" "$build/$rate.log" >&2
    exit 1
  fi
  average=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$scratch/log")
  if [ -z "$average" ]; then
    echo "fuzz.sh: no average_exec_per_sec in the log of fuzz_$rate" >&2
    tail -n 30 "$scratch/log" >&2
    exit 1
  fi
  echo "$average"
  exit 0
fi

configure
mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "== fuzz_$t for ${seconds} s"
  if ! fuzz "$t" "$build/$t.log" "$build/corpus/$t" "fuzz/corpus/$t"; then
    status=1
    fault "$t" "$build/$t.log"
  else
    grep -E "^stat::(number_of_executed_units|new_units_added)" "$build/$t.log" || true
  fi
done
exit $status
