/*
 * Pins down how a TData turns into an integer, a real or text, how hex text is written and read,
 * and which values count as a blank setting. Most checks are tables of input and expected result,
 * so the rows are the rules; unreadable text gives 0 or the part that could be read.
 */
#include <gtest/gtest.h>

#include "elements/tdata.h"

namespace tc {
namespace {

struct IntCase {
  TData in;
  int32_t out;
};

TEST(TDataTest, ToInteger) {
  // Text is read as an optional sign and the digits up to the first other character. Reals round
  // to the nearest integer, halves to the even one: 2.5 gives 2, 3.5 gives 4. The last row is 2^32
  // + 1, hence 1.
  const IntCase cases[] = {
      {TData(), 0},          {TData(int32_t(-5)), -5}, {"+7", 7},       {"-", 0},
      {"12ab", 12},          {"-12ab", -12},           {"ab12", 0},     {"", 0},
      {"07", 7},             {TData(2.5), 2},          {TData(3.5), 4}, {TData(-2.5), -2},
      {TData(-3.5), -4},     {TData(2.4999), 2},       {TData(-0.5), 0},
      {"4294967297", 1},  // no overflow check: wraps
  };
  for (const auto& c : cases) EXPECT_EQ(c.in.toInt(), c.out) << c.in.toStr();
}

TEST(TDataTest, ToString) {
  // At most 15 significant digits, no trailing zeros and no exponent, even for 1e20; negative zero
  // loses its sign.
  const std::pair<TData, const char*> cases[] = {
      {TData(), ""},
      {TData(int32_t(-42)), "-42"},
      {TData(0.0), "0"},
      {TData(-0.0), "0"},
      {TData(3 * 2.6367), "7.9101"},
      {TData(999 * 2.6367), "2634.0633"},
      {TData(-1 * 2.6367), "-2.6367"},
      {TData(-99 * 2.6367), "-261.0333"},
      {TData(100 * 2.6367), "263.67"},
      {TData(255 * 2.6367), "672.3585"},
      {TData(1e20), "100000000000000000000"},
      {TData(0.000125), "0.000125"},
      {TData(1.0 / 3.0), "0.333333333333333"},
      {TData(32768.0), "32768"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(in.toStr(), out);
}

TEST(TDataTest, ToReal) {
  // Unlike toInt, stray letters are skipped, so "1a2" is 12, while a second point ends the number.
  // An exponent without digits counts for nothing: "7e" is 7.
  const std::pair<const char*, double> cases[] = {
      {"2.6367", 2.6367}, {"-1.5", -1.5}, {"1.2.3", 1.2},   {"1a2", 12.0},
      {"1.5e2", 150.0},   {"2E-1x", 0.2}, {"", 0.0},        {"abc", 0.0},
      {"+3", 3.0},        {"7e", 7.0},    {"-.5", -0.5},
  };
  for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(TData(in).toReal(), out) << in;
  EXPECT_DOUBLE_EQ(TData(int32_t(-7)).toReal(), -7.0);
}

TEST(TDataTest, HexWriterAndReader) {
  EXPECT_EQ(hexText(0, 4), "0000");
  EXPECT_EQ(hexText(1439, 4), "059F");
  EXPECT_EQ(hexText(255, 2), "FF");
  EXPECT_EQ(hexText(0x12345, 4), "12345");  // never cut
  EXPECT_EQ(hexText(-118, 2), "FFFFFF8A");  // unsigned 32-bit
  // Reading stops at the first character that is not a hex digit, keeping what came before.
  EXPECT_EQ(readHex("G1"), 0);
  EXPECT_EQ(readHex("1G"), 1);
  EXPECT_EQ(readHex("ff"), 255);
  EXPECT_EQ(readHex("FF"), 255);
  EXPECT_EQ(readHex(""), 0);
  EXPECT_EQ(readHex("8"), 8);
}

TEST(TDataTest, BlankSettings) {
  EXPECT_TRUE(TData().isBlankSetting());
  EXPECT_TRUE(TData(int32_t(0)).isBlankSetting());
  EXPECT_TRUE(TData("").isBlankSetting());
  // Blankness looks at the value as held, not at its integer: "00" also converts to 0 but is a
  // real entry.
  EXPECT_FALSE(TData("00").isBlankSetting());
  EXPECT_FALSE(TData(2.0).isBlankSetting());
}

}  // namespace
}  // namespace tc
