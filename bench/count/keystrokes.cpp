// N keystrokes through the window's network, or N runs of the plain encoder, each in a function of
// its own, so that callgrind can count the instructions of exactly that work:
//   valgrind --tool=callgrind --toggle-collect='*typeKeystrokes*' timercalc_count network 1000
//   valgrind --tool=callgrind --toggle-collect='*encodePlain*' timercalc_count plain 1000
// bench/compare.sh keystroke runs both and prints the ratio.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/headless.h"
#include "intervals/interval_panel.h"
#include "tests/support/plain_encoder.h"

namespace {

std::string minuteText(int i) { return std::to_string(i % 60); }

[[gnu::noinline]] void typeKeystrokes(tc::HeadlessCalculator& calc, int n) {
  tc::THIEditNumber& minutes = calc.form().interval(4).onMinutes();
  for (int i = 0; i < n; ++i) tc::HeadlessCalculator::type(minutes, minuteText(i));
}

[[gnu::noinline]] void encodePlain(tc::plain::Entries& entries, tc::plain::Output& out,
                                   const std::string& firstLine, int n) {
  for (int i = 0; i < n; ++i) {
    entries.onMinutes[3] = minuteText(i);
    tc::plain::encode(entries, out, firstLine);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "network") != 0 && std::strcmp(argv[1], "plain") != 0)) {
    std::fprintf(stderr, "usage: %s network|plain COUNT\n", argv[0]);
    return 2;
  }
  const int n = std::atoi(argv[2]);
  tc::HeadlessCalculator calc;
  if (std::strcmp(argv[1], "network") == 0) {
    typeKeystrokes(calc, n);
    std::printf("%s\n", calc.lines().at(1).c_str());
  } else {
    tc::plain::Entries entries;
    tc::plain::Output out;
    encodePlain(entries, out, calc.lines().at(0), n);
    std::printf("%s\n", out.lines.at(1).c_str());
  }
  return 0;
}
