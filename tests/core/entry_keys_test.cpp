// The table of key sequences through the headless models and a simulated edit control; the Qt
// and Windows windows run the same table through their real controls.
#include "tests/support/entry_keys.h"

#include <gtest/gtest.h>

#include "app/headless.h"

namespace tc {
namespace {

TEST(EntryKeys, EveryRowEndsWithItsText) {
  for (const entrykeys::Row& row : entrykeys::kRows) {
    HeadlessCalculator calc;
    if (std::string(row.entry) == "pulse") calc.form().interval(1).pulseBox().userClick();
    THIEditNumber& entry = entrykeys::entryOf(calc.form(), row.entry);
    entrykeys::SimulatedEdit edit(entry);
    for (const char* k = row.keys; *k; ++k) edit.key(*k);
    EXPECT_EQ(entry.text(), row.text) << row.entry << " " << row.keys;
    EXPECT_EQ(edit.text(), row.text) << row.entry << " " << row.keys;
  }
}

}  // namespace
}  // namespace tc
