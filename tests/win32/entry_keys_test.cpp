// The table of key sequences through the Windows window's edit controls, as the keyboard gives
// them: each row ends with the same text as in the headless models and the Qt window.
#include "tests/support/entry_keys.h"

#include "tests/win32/window_fixture.h"

namespace tc {
namespace {

using namespace wintest;

struct EntryKeysTest : WindowTest, ::testing::WithParamInterface<entrykeys::Row> {};

void key(HWND edit, WORD vk, wchar_t ch) {
  SendMessageW(edit, WM_KEYDOWN, vk, 1);
  if (ch) SendMessageW(edit, WM_CHAR, ch, 1);
  SendMessageW(edit, WM_KEYUP, vk, 0xC0000001);
}

void press(HWND edit, char k) {
  switch (k) {
    case '*':
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return;
    case '<':
      return key(edit, VK_BACK, L'\b');
    case '>':
      return key(edit, VK_DELETE, 0);
    case '[':
      return key(edit, VK_HOME, 0);
    case ']':
      return key(edit, VK_END, 0);
    case '{':
      return key(edit, VK_LEFT, 0);
    case '}':
      return key(edit, VK_RIGHT, 0);
    default:
      return key(edit, LOBYTE(VkKeyScanW(wchar_t(k))), wchar_t(k));
  }
}

TEST_P(EntryKeysTest, EndsWithTheRowsText) {
  const entrykeys::Row& row = GetParam();
  if (std::string(row.entry) == "pulse") form.interval(1).pulseBox().userClick();
  THIEditNumber& entry = entrykeys::entryOf(form, row.entry);
  HWND edit = hwnd(entry);
  ASSERT_TRUE(edit && IsWindowEnabled(edit));
  SetFocus(edit);
  for (const char* k = row.keys; *k; ++k) press(edit, *k);
  EXPECT_EQ(textOf(edit), row.text);
  EXPECT_EQ(entry.text(), row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, EntryKeysTest, ::testing::ValuesIn(entrykeys::kRows));

}  // namespace
}  // namespace tc
