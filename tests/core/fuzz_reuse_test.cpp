// The entries fuzz target reuses one window: after being brought back, it must behave as a fresh
// one under every action, not only look like one at the start.
#include <gtest/gtest.h>

#include <random>

#include "fuzz/start_state.h"
#include "tests/support/user_model.h"

namespace tc {
namespace {

using usermodel::SeededChoices;

#ifndef TIMERCALC_SOAK_ACTIONS
#define TIMERCALC_SOAK_ACTIONS 100000
#endif

TEST(FuzzReuse, ABroughtBackWindowActsAsAFreshOne) {
  // Fewer runs under the sanitizers, as for the soak.
  const std::uint32_t runs = TIMERCALC_SOAK_ACTIONS / 5000;
  fuzz::ReusedCalculator reused;
  for (std::uint32_t seed = 1; seed <= runs; ++seed) {
    HeadlessCalculator fresh;
    HeadlessCalculator& again = reused.fresh();
    ASSERT_EQ(fuzz::describe(again), fuzz::describe(fresh)) << "seed " << seed << " at start";
    usermodel::Model freshModel(fresh), againModel(again);
    SeededChoices a(seed), b(seed);
    for (int i = 0; i < 200; ++i) {
      const std::string action = freshModel.act(a);
      ASSERT_EQ(againModel.act(b), action) << "seed " << seed << ", action " << i;
      ASSERT_EQ(fuzz::describe(again), fuzz::describe(fresh))
          << "seed " << seed << ", action " << i << ": " << action;
    }
  }
}

}  // namespace
}  // namespace tc
