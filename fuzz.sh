#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer for SECONDS each (default 60), starting from the
# committed corpus. The fuzz build is a folder of its own, build-fuzz/, apart from the normal build
# and its test list. New inputs collect in build-fuzz/corpus/<target>; a fault leaves its input in
# build-fuzz/artifacts/. Add what it finds to fuzz/corpus/<target> with:
#   build-fuzz/bin/fuzz_<target> -merge=1 fuzz/corpus/<target> build-fuzz/corpus/<target>
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
./scripts/deps.sh fuzz

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTIMERCALC_SANITIZE=ON -DTIMERCALC_LIBFUZZER=ON >/dev/null
targets=(hex_reader decode patch entries)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/artifacts"
status=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "== fuzz_$t for ${seconds} s"
  # Without the stack of every allocation and with a smaller quarantine, the sanitizers cost a
  # third less per input; a fault is run once more below with full stacks.
  if ! ASAN_OPTIONS=detect_leaks=1:malloc_context_size=0:max_malloc_fill_size=0:quarantine_size_mb=16 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
    "$build/corpus/$t" "fuzz/corpus/$t" 2>"$build/$t.log"; then
    status=1
    echo "fuzz_$t found a fault; see $build/$t.log and $build/artifacts/"
    tail -n 30 "$build/$t.log"
    found=$(ls -t "$build/artifacts/$t-"* 2>/dev/null | head -n 1 || true)
    if [ -n "$found" ]; then
      echo "== $found again, with full stacks (in $build/$t.full.log)"
      ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/bin/fuzz_$t" "$found" >"$build/$t.full.log" 2>&1 || true
    fi
  else
    grep -E "^stat::(number_of_executed_units|new_units_added)" "$build/$t.log" || true
  fi
done
exit $status
