/*
 * Drives the string list and the save dialog through small networks. Values go into an input with
 * run(), and a Counter linked to an output keeps what comes out. Links are made before makeLive(),
 * and values are sent only after it. The list tests compare the lines and the number of change
 * events; the dialog tests plug a scripted dialog in through Platform, or leave it out, and look
 * at which of the two outputs fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/kinds.h"
#include "save/save_dialog.h"
#include "save/str_list.h"

namespace tc {
namespace {

// Keeps the values themselves, so a test can check both how often an output fired and with what.
class Counter : public Element {
 public:
  explicit Counter(Network& net) : Element(net) {
    addInput([this](TData& v) { got.push_back(v); });
  }
  std::vector<TData> got;
};

TEST(StrListTest, InsertFollowsTheIndexRules) {
  using Lines = std::vector<std::string>;
  const Lines ab = {"a", "b"}, xab = {"x", "a", "b"}, axb = {"a", "x", "b"}, abx = {"a", "b", "x"};
  // With two lines held, 0 to 2 insert before that position, -1 appends, and 3 or -2 is ignored.
  // Reals round half to even: 1.5 becomes 2, 0.5 becomes 0. Text counts by its leading digits
  // ("1st" is 1), but text with no usable number appends, and so does "+0".
  struct Case {
    TData index;
    Lines after;  // `ab` when the insert is ignored
  } cases[] = {
      {int32_t(0), xab}, {int32_t(1), axb}, {int32_t(2), abx}, {int32_t(-1), abx}, {int32_t(3), ab},
      {int32_t(-2), ab}, {1.5, abx},        {0.5, xab},        {2.5, abx},         {"1", axb},
      {"1st", axb},      {"0", xab},        {"00", xab},       {"-1", abx},        {"-2", ab},
      {"7", ab},         {"abc", abx},      {"", abx},         {"+0", abx},        {TData(), abx},
  };
  for (const auto& c : cases) {
    Network net{Platform{}};
    THIMemory text(net, "a");
    THIStrList list(net);
    Counter changed(net);
    link(list.din(THIStrList::kLineText), text.dout(0));
    link(list.out(0), changed.in(0));
    net.makeLive();
    // The list fetches its line text at the moment of the insert, so each text is set first. Two
    // appends give a, b and leave x waiting.
    list.in(THIStrList::kInsert).run(int32_t(-1));
    text.in(0).run("b");
    list.in(THIStrList::kInsert).run(int32_t(-1));
    text.in(0).run("x");
    // Drops the events of the two appends, so only the insert under test is counted.
    changed.got.clear();

    list.in(THIStrList::kInsert).run(c.index);
    EXPECT_EQ(list.lines(), c.after) << "index " << c.index.toStr();
    EXPECT_EQ(changed.got.size(), c.after == ab ? 0u : 1u) << "index " << c.index.toStr();
  }
}

TEST(StrListTest, ClearEmptiesTheList) {
  Network net{Platform{}};
  THIStrList list(net);
  Counter changed(net);
  link(list.out(0), changed.in(0));
  net.makeLive();
  list.in(THIStrList::kInsert).run(int32_t(0));  // unlinked line text: the index is not the line
  ASSERT_EQ(list.lines(), std::vector<std::string>{""});
  list.in(THIStrList::kClear).run("x");
  EXPECT_TRUE(list.lines().empty());
  EXPECT_EQ(changed.got.size(), 2u);
}

struct SaveDialogTest : ::testing::Test {
  SaveDialogTest() {
    link(dialog.out(0), chosen.in(0));
    link(dialog.out(1), cancelled.in(0));
    net.makeLive();
  }
  // Declared before the network, which holds its address, and so destroyed after it.
  ScriptedSaveDialog port;
  Network net{Platform{.saveDialog = &port}};
  THISaveDialog dialog{net, configSaveDialogRequest()};
  Counter chosen{net}, cancelled{net};
};

TEST_F(SaveDialogTest, AsksWithTheConfigurationSettingsEveryTime) {
  // Answers are used up in order: the first request is cancelled, the second gets a path.
  port.answer(std::nullopt);
  port.answer("/somewhere/Config_EEPROM_nolt.txt");
  dialog.in(0).run();
  dialog.in(0).run();

  ASSERT_EQ(port.requests().size(), 2u);
  for (const SaveDialogRequest& r : port.requests()) {
    EXPECT_EQ(r.title, "Сохранение конфигурации");
    EXPECT_EQ(r.filter, "All|*.*");
    EXPECT_EQ(r.initialDir, ".");
    EXPECT_EQ(r.offeredName, "Config_EEPROM_nolt.txt");  // again after a cancel
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_TRUE(r.folderMustExist);
    EXPECT_EQ(r.defaultExtension, "");
  }
  EXPECT_EQ(cancelled.got, std::vector<TData>{TData()});
  EXPECT_EQ(chosen.got, std::vector<TData>{TData("/somewhere/Config_EEPROM_nolt.txt")});
}

TEST(SaveDialogNoPortTest, WithoutADialogItCancels) {
  Network net{Platform{}};
  THISaveDialog dialog(net, configSaveDialogRequest());
  Counter chosen(net), cancelled(net);
  link(dialog.out(0), chosen.in(0));
  link(dialog.out(1), cancelled.in(0));
  net.makeLive();
  dialog.in(0).run("click");
  EXPECT_TRUE(chosen.got.empty());
  EXPECT_EQ(cancelled.got.size(), 1u);
}

}  // namespace
}  // namespace tc
