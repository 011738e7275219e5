// The benchmark program's start: counts allocations for the benchmarks that report them, and
// prints the keystroke's time as a multiple of the plain encoder's at the end.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "bench/alloc_count.h"

namespace bench {
// Constant-initialised, so the count is ready before any static constructor allocates.
std::atomic<long> allocations{0};
}

// Replaces the global operator; the default array form calls it too and is counted as well. malloc
// may answer a size of 0 with null, hence the 1. Relaxed order is enough, since only the total
// matters.
void* operator new(std::size_t n) {
  bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the malloc above has to go back through free, in both forms.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatio(const std::string& slow, const std::string& fast) const {
    auto s = times_.find(slow), f = times_.find(fast);
    // Either name is missing when a filter left that benchmark out; then no ratio is printed.
    if (s == times_.end() || f == times_.end() || f->second <= 0) return;
    std::printf("%s / %s: %.1f x\n", slow.c_str(), fast.c_str(), s->second / f->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names must match the registered functions, and the times exist only after the run.
  reporter.printRatio("BM_KeystrokeToHexLines", "BM_PlainEncoder");
  benchmark::Shutdown();
  return 0;
}
