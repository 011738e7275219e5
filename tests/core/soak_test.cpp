// A long run of random user actions from a fixed seed, every invariant checked after each one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/support/user_model.h"

#ifndef TIMERCALC_SOAK_ACTIONS
// Drives one calculator through a model that picks random actions, and checks the model's
// invariants before the first action and after each one. The choices come from one seed, so a
// failure can be replayed from the seed and action number it prints. The action count can be set
// at build time, the seed through the environment.
#define TIMERCALC_SOAK_ACTIONS 100000
#endif

namespace tc {
namespace {

using usermodel::SeededChoices;

// Binary mode keeps a CR before the newline, so it is stripped here; a file that can't be opened
// gives an empty line.
std::string firstLineBytes() {
  std::ifstream in(std::string(TIMERCALC_TEST_DATA) + "/app/zero_settings.txt", std::ios::binary);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

TEST(Soak, RandomUserActionsKeepEveryInvariant) {
  const char* seedText = std::getenv("TIMERCALC_SOAK_SEED");
  const std::uint32_t seed = seedText ? std::uint32_t(std::stoul(seedText)) : 20261216u;
  const auto folder =
      std::filesystem::path(testing::TempDir()) / ("timercalc-soak-" + std::to_string(::getpid()));
  // The process id in the name keeps parallel runs apart. A failing run returns before the removal
  // at the end, so its files stay for inspection.
  std::filesystem::create_directories(folder);

  HeadlessCalculator calc;
  usermodel::Model model(calc);
  model.setSavedFirstLine(firstLineBytes());
  model.setSaveFolder(folder);
  ASSERT_EQ(model.broken(), std::nullopt) << "at start";

  SeededChoices choices(seed);
  std::string last;
  for (int i = 0; i < TIMERCALC_SOAK_ACTIONS; ++i) {
    const std::string action = model.act(choices);
    if (auto problem = model.broken()) {
      FAIL() << "seed " << seed << ", action " << i << " (" << action << "): " << *problem
             << "\n  action before: " << last;
    }
    last = action;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tc
