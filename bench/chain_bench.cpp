// How long one keystroke takes from the entry to the refilled HEX lines, and building the window's
// whole network from nothing.
#include <benchmark/benchmark.h>

#include "app/headless.h"
#include "intervals/interval_panel.h"

namespace {

void BM_KeystrokeToHexLines(benchmark::State& state) {
  tc::HeadlessCalculator calc;
  tc::THIEditNumber& minutes = calc.form().interval(4).onMinutes();
  int i = 0;
  for (auto _ : state) {
    tc::HeadlessCalculator::type(minutes, std::to_string(i++ % 60));
    benchmark::DoNotOptimize(calc.lines().data());
  }
}
BENCHMARK(BM_KeystrokeToHexLines);

void BM_BuildAndStart(benchmark::State& state) {
  for (auto _ : state) {
    tc::HeadlessCalculator calc;
    benchmark::DoNotOptimize(calc.code().size());
  }
}
BENCHMARK(BM_BuildAndStart);

}  // namespace
