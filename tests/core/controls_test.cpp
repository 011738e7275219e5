/*
 * Drives the edit boxes as a user or a linked element would and checks their text, caret and
 * output. Typing goes through userEdit, while other elements reach a box through its input points.
 * An accepted change leaves by output point 0 into a Sink, whose list shows both the values and
 * how often the box fired. Links are made before the network goes live, and typing starts after
 * that.
 */
#include "elements/controls.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/sink.h"

namespace tc {
namespace {

struct EntryTest : ::testing::Test {
  Network net{Platform{}};
  // The two boxes differ in length limit, two against three characters, and in syntax; each has
  // its own sink, so their events stay apart.
  THIEditNumber digits{net, nullptr, {}, {}, 2, THIEditNumber::Syntax::Digits};
  THIEditNumber integer{net, nullptr, {}, {}, 3, THIEditNumber::Syntax::Integer};
  Sink accepted{net};
  Sink acceptedInt{net};
  void SetUp() override {
    link(digits.out(0), accepted.in(0));
    link(integer.out(0), acceptedInt.in(0));
    net.makeLive();
  }
};

// No value is returned both for an unfinished entry such as "-" and for a wrong one such as "1-".
// The box treats the two differently, so parse's result alone cannot decide whether to undo.
TEST(EntryParseTest, Syntaxes) {
  using S = THIEditNumber::Syntax;
  struct Case {
    const char* text;
    S syntax;
    std::optional<int32_t> value;
  } cases[] = {
      {"07", S::Digits, 7},    {"", S::Digits, {}},      {"-1", S::Digits, {}},
      {"a", S::Digits, {}},    {"$ff", S::Integer, 255}, {"$FF", S::Integer, 255},
      {"0xA", S::Integer, 10}, {"+7", S::Integer, 7},    {"-99", S::Integer, -99},
      {"-", S::Integer, {}},   {"0x", S::Integer, {}},   {"$", S::Integer, {}},
      {"1-", S::Integer, {}},  {"0", S::Integer, 0},     {"$g", S::Integer, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(THIEditNumber::parse(c.text, c.syntax), c.value) << c.text;
}

TEST_F(EntryTest, AcceptsDigitsAndUndoesInvalidTypingWithTheCaret) {
  digits.userEdit("7", 1);
  digits.userEdit("75", 2);
  digits.userEdit("7a5", 2);  // refused: longer than two characters never arrives
  digits.userEdit("a5", 1);
  EXPECT_EQ(digits.text(), "75");
  EXPECT_EQ(digits.caret(), 2);
  EXPECT_EQ(accepted.got, (std::vector<TData>{int32_t(7), int32_t(75)}));
  EXPECT_EQ(digits.dout(0).get(), TData(int32_t(75)));
}

// The shown "0" is selected, so the next character typed replaces it. The caret remembered from
// "12" is 2, which is cut to 1 because "0" has one character.
TEST_F(EntryTest, EmptiedEntryShowsZeroAndCountsAsAChangeToZero) {
  digits.userEdit("12", 2);
  digits.userEdit("", 0);
  EXPECT_EQ(digits.text(), "0");
  EXPECT_EQ(digits.selectionLength(), 1);
  EXPECT_EQ(accepted.got, (std::vector<TData>{int32_t(12), int32_t(0)}));
  digits.userEdit("x", 1);  // undone to the "0" the box now shows
  EXPECT_EQ(digits.text(), "0");
  EXPECT_EQ(digits.caret(), 1);  // the caret of "12", as far as "0" allows
  EXPECT_EQ(digits.selectionLength(), 0);
}

TEST_F(EntryTest, SetTextIsHandledLikeTheUsersChangeAndKeepsTheCaret) {
  digits.userEdit("30", 1);
  digits.in(0).run(int32_t(23));
  EXPECT_EQ(digits.text(), "23");
  EXPECT_EQ(digits.caret(), 1);
  EXPECT_EQ(accepted.got, (std::vector<TData>{int32_t(30), int32_t(23)}));
}

TEST_F(EntryTest, LoneSignStandsWithoutAValue) {
  integer.userEdit("-", 1);
  EXPECT_EQ(integer.text(), "-");
  EXPECT_TRUE(integer.dout(0).get().empty());
  integer.userEdit("-5", 2);
  integer.userEdit("5-", 2);  // a sign behind a digit is undone
  EXPECT_EQ(integer.text(), "-5");
  EXPECT_EQ(acceptedInt.got, std::vector<TData>{int32_t(-5)});
}

// While "$" stands, a computation may have used 0. Putting 88 back must therefore fire again,
// whereas undoing "88g" changes no value and fires nothing.
TEST_F(EntryTest, InvalidTypingOverALoneSignPutsTheNumberBackAsAChange) {
  integer.userEdit("88", 2);
  integer.userEdit("$", 1);  // the chain may now compute with 0
  integer.userEdit("+$", 1);
  EXPECT_EQ(integer.text(), "88");
  integer.userEdit("88g", 3);  // over a number, undoing stays silent
  EXPECT_EQ(acceptedInt.got, (std::vector<TData>{int32_t(88), int32_t(88)}));
}

TEST_F(EntryTest, EnabledByAnyValueButIntegerZero) {
  digits.in(1).run(int32_t(0));
  EXPECT_FALSE(digits.enabled());
  // The type matters as well as the content: a string "0" is not the integer 0.
  digits.in(1).run("0");
  EXPECT_TRUE(digits.enabled());
}

TEST(EditTest, SetTextFiresEvenWhenIdenticalAndKeepsTheCaret) {
  Network net{Platform{}};
  THIEdit box(net, nullptr, {}, "0", {}, true);
  Sink changed(net);
  link(box.out(0), changed.in(0));
  net.makeLive();
  box.in(0).run("0000  0000");
  box.userCaret(4);
  box.in(0).run("0000  0000");
  // Two events for two identical texts: the box does not compare the new text with the old one.
  EXPECT_EQ(changed.got.size(), 2u);
  EXPECT_EQ(box.caret(), 4);
}

}  // namespace
}  // namespace tc
