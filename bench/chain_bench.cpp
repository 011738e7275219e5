// How long one keystroke takes from the entry to the refilled HEX lines, beside the same work
// written straight; and building the window's whole network from nothing.
#include <benchmark/benchmark.h>

#include "app/headless.h"
#include "bench/alloc_count.h"
#include "intervals/interval_panel.h"
#include "save/str_list.h"
#include "tests/support/plain_encoder.h"

namespace {

// Ready-made texts keep number formatting out of the timed loops.
const char* const kMinutes[] = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
    "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
    "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44",
    "45", "46", "47", "48", "49", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59"};

void BM_KeystrokeToHexLines(benchmark::State& state) {
  // Built before the loop, so that the time covers typing alone and not the network's
  // construction.
  tc::HeadlessCalculator calc;
  tc::THIEditNumber& minutes = calc.form().interval(4).onMinutes();
  int i = 0;
  // Read after the setup, so allocations made while building are not counted.
  const long before = bench::allocations.load();
  for (auto _ : state) {
    // Neighbouring texts differ, also at the wrap from "59" to "0", so each keystroke after the
    // first brings a changed value.
    tc::HeadlessCalculator::type(minutes, kMinutes[i++ % 60]);
    benchmark::DoNotOptimize(calc.form().hexLines().lines().data());
  }
  // kAvgIterations divides by the number of iterations: 3000 allocations in 1000 rounds show as 3.
  state.counters["allocs"] = benchmark::Counter(double(bench::allocations.load() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeystrokeToHexLines);

void BM_PlainEncoder(benchmark::State& state) {
  tc::plain::Entries entries;
  tc::plain::Output out;
  const std::string firstLine = tc::HeadlessCalculator().lines().at(0);
  int i = 0;
  const long before = bench::allocations.load();
  for (auto _ : state) {
    entries.onMinutes[3] = kMinutes[i++ % 60];
    tc::plain::encode(entries, out, firstLine);
    benchmark::DoNotOptimize(out.lines.data());
  }
  state.counters["allocs"] = benchmark::Counter(double(bench::allocations.load() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainEncoder);

void BM_BuildAndStart(benchmark::State& state) {
  for (auto _ : state) {
    // The calculator is also destroyed within the round, so the time includes freeing the network.
    tc::HeadlessCalculator calc;
    benchmark::DoNotOptimize(calc.code().size());
  }
}
BENCHMARK(BM_BuildAndStart);

}  // namespace
