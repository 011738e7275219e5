// The window commands' table: every front end's shortcuts and menus come from it, and the table of
// keys that the Qt, Windows and page tests press runs here through it first.
#include "tests/support/window_command_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "app/day_chart_feed.h"
#include "app/focus_order.h"
#include "app/headless.h"
#include "app/text_offsets.h"
#include "app/window_commands.h"

namespace tc {
namespace {

// Checks the command table from each side that uses it: key lookup, the names, the context menu
// and the JSON text. Two further groups check the conversion between UTF-8 byte and UTF-16 unit
// offsets, and the focus order of the main form's children. The expected values are written out
// here, so a change to the table's words, keys or groups has to be made here too. A window name
// other than "chart" counts as the main window.
CommandWindow windowNamed(const std::string& name) {
  return name == "chart" ? CommandWindow::Chart : CommandWindow::Main;
}

TEST(WindowCommandKeys, EveryRowRunsItsCommand) {
  // With both parts present no command is withheld, so a mismatch below comes from the key or the
  // window.
  const CommandContext all{true, true};
  for (const commandkeys::Row& row : commandkeys::kRows) {
    const std::optional<Shortcut> keys = Shortcut::parse(row.keys);
    ASSERT_TRUE(keys) << row.keys;
    EXPECT_EQ(keys->text(), row.keys);
    const std::optional<Command> ran = commandForKey(windowNamed(row.window), *keys, all);
    // A row with an empty command states that its key runs nothing in that window.
    EXPECT_EQ(ran ? commandSpec(*ran).name : "", std::string(row.command))
        << row.window << " " << row.keys;
  }
}

TEST(WindowCommandKeys, ShortcutsNameAndReadTheirKeys) {
  for (const char* text : {"Ctrl+O", "Ctrl+Shift+S", "F1", "Shift+F10", "Menu", "Ctrl+Shift+Alt+Z"})
    EXPECT_EQ(Shortcut::parse(text).value().text(), text);
  // Refused: no key after the modifiers, a lower-case letter, a repeated modifier, a modifier
  // alone, two letters, and keys outside the accepted set such as F2 or a digit.
  for (const char* text : {"", "Ctrl+", "Ctrl+o", "Ctrl+Ctrl+O", "F2", "Alt", "OO", "Ctrl+1"})
    EXPECT_FALSE(Shortcut::parse(text)) << text;
}

TEST(WindowCommandKeys, EachCommandHasOneLineAndNoKeyRunsTwo) {
  std::map<std::string, int> keys;
  for (const CommandSpec& spec : commandTable()) {
    // Looking up by name and by command must undo each other, so two rows sharing a name would
    // fail here.
    EXPECT_EQ(commandNamed(spec.name), spec.command);
    EXPECT_EQ(commandSpec(spec.command).name, spec.name);
    // Counted over the whole table, not per window: one key listed for two commands fails even if
    // they belong to different windows.
    for (const Shortcut& k : spec.keys) ++keys[k.text()];
  }
  EXPECT_EQ(commandTable().size(), 5u);
  for (const auto& [text, n] : keys) EXPECT_EQ(n, 1) << text;
  EXPECT_FALSE(commandNamed("save"));
}

TEST(WindowCommandKeys, WhatIsMissingTakesItsCommandsAway) {
  const Shortcut open = *Shortcut::parse("Ctrl+O"), chart = *Shortcut::parse("Ctrl+G");
  // The first flag carries the open command and the second the chart; the manual and the context
  // menu need neither.
  EXPECT_FALSE(commandForKey(CommandWindow::Main, open, {false, true}));
  EXPECT_FALSE(commandForKey(CommandWindow::Main, chart, {true, false}));
  EXPECT_EQ(commandForKey(CommandWindow::Main, *Shortcut::parse("F1"), {}), Command::Manual);
  EXPECT_EQ(commandForKey(CommandWindow::Main, *Shortcut::parse("Menu"), {}), Command::ContextMenu);
}

std::vector<std::string> shown(const std::vector<MenuEntry>& menu) {
  std::vector<std::string> items;
  // An entry without a command is a separator and becomes an empty string.
  for (const MenuEntry& e : menu) items.push_back(e.command ? e.text + "\t" + e.keys : "");
  return items;
}

TEST(WindowCommandKeys, TheMenuHoldsWhatTheWindowHasWithSeparatorsBetweenGroups) {
  using Items = std::vector<std::string>;
  EXPECT_EQ(shown(contextMenu(CommandWindow::Main, {true, true})),
            (Items{"Открыть настройки из файла…\tCtrl+O", "Записать в файл прошивки…\tCtrl+Shift+S",
                   "", "Суточный график…\tCtrl+G"}));
  // When a whole group drops out its separator goes too, so no menu starts or ends with one.
  EXPECT_EQ(
      shown(contextMenu(CommandWindow::Main, {true, false})),
      (Items{"Открыть настройки из файла…\tCtrl+O", "Записать в файл прошивки…\tCtrl+Shift+S"}));
  EXPECT_EQ(shown(contextMenu(CommandWindow::Main, {false, true})),
            (Items{"Суточный график…\tCtrl+G"}));
  EXPECT_TRUE(contextMenu(CommandWindow::Main, {}).empty());
  EXPECT_TRUE(contextMenu(CommandWindow::Chart, {true, true}).empty());
}

TEST(WindowCommandKeys, ThePageReadsTheTableAsJson) {
  const std::string json = commandTableJson();
  EXPECT_EQ(json.front(), '[');
  EXPECT_EQ(json.back(), ']');
  // Matched as one literal, so field order and the absence of spaces count as well as the values.
  EXPECT_NE(json.find("{\"name\":\"open-settings\",\"item\":\"Открыть настройки из файла…\","
                      "\"group\":0,\"keys\":[{\"key\":\"O\",\"ctrl\":true,\"shift\":false,"
                      "\"alt\":false,\"text\":\"Ctrl+O\"}],\"main\":true,\"chart\":true,"
                      "\"needs\":\"form-commands\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"name\":\"manual\",\"item\":null,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"key\":\"Menu\""), std::string::npos) << json;
}

TEST(TextOffsets, BytesAndUnitsMeetAtEveryCharacter) {
  // a letter, Cyrillic (2 bytes), a euro sign (3), a clef beyond the BMP (4 bytes, 2 units)
  const std::string text = "a\u0436\u20ac\U0001D11Eb";
  // Running totals after each character: the Cyrillic letter takes bytes 1 to 2, the euro sign 3
  // to 5, the clef 6 to 9 and units 3 to 4.
  const struct { int bytes, units; } at[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
  for (const auto& p : at) {
    EXPECT_EQ(utf16Offset(text, p.bytes), p.units) << p.bytes;
    EXPECT_EQ(utf8Offset(text, p.units), p.bytes) << p.units;
  }
  // within a character: the whole character; beyond the text: its end
  EXPECT_EQ(utf16Offset(text, 2), 2);
  EXPECT_EQ(utf16Offset(text, 7), 5);
  // Unit 4 is the second half of the clef's surrogate pair, so the answer is the byte after the
  // clef.
  EXPECT_EQ(utf8Offset(text, 4), 10);
  EXPECT_EQ(utf16Offset(text, 99), 6);
  EXPECT_EQ(utf8Offset(text, 99), 11);
  EXPECT_EQ(utf16Offset(text, -3), 0);
  EXPECT_EQ(utf8Offset(text, -3), 0);
  // The lead byte announces two bytes but only one is there; counting both would point past the
  // end.
  EXPECT_EQ(utf8Offset("\xd0", 1), 1);  // a cut character stays within the text
}

TEST(FocusOrder, ContainersGoByTheirFirstStop) {
  HeadlessCalculator calc;
  THIMainForm& window = calc.form().window();
  Control* first = firstFocusStop(window);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->focusIndex(), 0);
  EXPECT_EQ(firstFocusWithin(window), 0);
  // the window's children by their first stops, those without one after in creation order
  const std::vector<Control*> kids = childrenInFocusOrder(window);
  // Equal sizes show that the ordering dropped no child.
  ASSERT_EQ(kids.size(), window.children().size());
  std::optional<int> last = 0;
  bool unreached = false;
  for (const Control* k : kids) {
    const std::optional<int> at = firstFocusWithin(*k);
    if (!at) {
      unreached = true;
      continue;
    }
    // Once a child without a stop has appeared, no later child may have one.
    EXPECT_FALSE(unreached) << k->name();
    EXPECT_GE(*at, *last) << k->name();
    last = at;
  }
  // Without such a child the check above would never have been put to use.
  EXPECT_TRUE(unreached);  // the labels and pictures
  std::vector<Control*> without, made;
  for (Control* k : kids)
    if (!firstFocusWithin(*k)) without.push_back(k);
  for (Control* k : window.children())
    if (!firstFocusWithin(*k)) made.push_back(k);
  // Vector equality compares order too, so children without a stop must keep their creation order.
  EXPECT_EQ(without, made);
  EXPECT_FALSE(firstFocusWithin(calc.form().codeLabel()));
}

}  // namespace
}  // namespace tc
