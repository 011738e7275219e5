/*
 * Checks single element kinds by firing values at their inputs and looking at what reaches a Sink
 * or what their data outputs answer. Two flows meet here: events are pushed from output to input
 * by run(), while data is pulled from its source when a linked data input is read. The wired cases
 * make their links first and call makeLive() before the first run or read; the plain functions cut
 * and compare need no network.
 */
#include "elements/kinds.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/sink.h"

namespace tc {
namespace {

// Collects every value fired at it.
struct KindsTest : ::testing::Test {
  // The network gets a pointer to this clock, so the clock is declared first and, as members are
  // destroyed in reverse, outlives it.
  ManualClock clock;
  Network net{Platform{.timers = &clock}};
};

TEST(CopyTest, CutsClippedFromLeftAndRight) {
  using F = THICopy::From;
  // Positions count from 1 at the chosen end, and the text keeps its reading order. Right with pos
  // 2 and count 3 on "abcdef" skips the f and takes the three characters before it, "cde". A start
  // past the end gives an empty text.
  struct Case {
    const char* text;
    F from;
    int pos, count;
    const char* out;
  } cases[] = {
      {":1042", F::Left, 2, 2, "10"},     {"abc", F::Left, 3, 2, "c"},
      {"abc", F::Left, 4, 2, ""},         {"abcdef", F::Left, 1, 16, "abcdef"},
      {"FFFFFF8A", F::Right, 1, 2, "8A"}, {"A", F::Right, 1, 2, "A"},
      {"abcdef", F::Right, 2, 3, "cde"},
  };
  for (const auto& c : cases) EXPECT_EQ(THICopy::cut(c.text, c.from, c.pos, c.count), c.out);
}

TEST_F(KindsTest, CopyTakesTheArrivingTextAndIsSilentOnEmpty) {
  THICopy copy(net, THICopy::From::Right, 1, 2);
  Sink sink(net);
  link(copy.out(0), sink.in(0));
  net.makeLive();
  copy.in(0).run("FFFFFF8A");
  copy.in(0).run("");
  ASSERT_EQ(sink.got.size(), 1u);
  EXPECT_EQ(sink.got[0], TData("8A"));
}

TEST_F(KindsTest, MathRoundsIntegerResultsHalfToEven) {
  THIMath mul(net, THIMath::Op::Mul, 0, 0.5, THIMath::Result::Integer);
  THIMath sub(net, THIMath::Op::Sub, 0, 0, THIMath::Result::Integer);
  // Real keeps the fraction, so 5 * 2.6367 stays 13.1835, where mul has to round its 2.5.
  THIMath real(net, THIMath::Op::Mul, 0, 2.6367, THIMath::Result::Real);
  THIMemory x(net, int32_t(5)), y(net, int32_t(7));
  link(mul.din(0), x.dout(0));
  link(sub.din(1), y.dout(0));  // 0 - 7: an unlinked operand with setting 0 stays 0
  link(real.din(0), x.dout(0));
  net.makeLive();
  mul.in(0).run("99");  // the arriving value is not an operand
  sub.in(0).run("99");
  real.in(0).run();
  EXPECT_EQ(mul.dout(0).get(), TData(int32_t(2)));  // 2.5 -> 2
  EXPECT_EQ(sub.dout(0).get(), TData(int32_t(-7)));
  EXPECT_EQ(real.dout(0).get().toStr(), "13.1835");
}

TEST_F(KindsTest, CompareInTheFirstOperandsKind) {
  using Op = THICompare::Op;
  EXPECT_TRUE(THICompare::compare(int32_t(24), int32_t(24), Op::GreaterEqual));
  EXPECT_TRUE(THICompare::compare(int32_t(9), "10", Op::Less));   // as integers
  EXPECT_FALSE(THICompare::compare(TData("9"), "10", Op::Less));  // as strings
  EXPECT_TRUE(THICompare::compare(TData(), int32_t(0), Op::Equal));
  EXPECT_TRUE(THICompare::compare(2.5, int32_t(2), Op::NotEqual));
  EXPECT_TRUE(THICompare::compare(int32_t(3), int32_t(3), Op::LessEqual));

  // Tests din(0) > 0 and passes the arriving value on unchanged, by out(0) when true and by out(1)
  // when false. Here 0 > 0 is false, so "05" leaves by out(1).
  THICompare test(net, Op::Greater, int32_t(0));
  THIMemory p(net, int32_t(0));
  Sink yes(net), no(net);
  link(test.din(0), p.dout(0));
  link(test.out(0), yes.in(0));
  link(test.out(1), no.in(0));
  net.makeLive();
  test.in(0).run("05");  // compares with the constant 0, not with the arriving value
  ASSERT_EQ(no.got.size(), 1u);
  EXPECT_EQ(no.got[0], TData("05"));
  EXPECT_TRUE(yes.got.empty());
}

TEST_F(KindsTest, ConvertorsAndDoData) {
  THIConvertor toHex(net, THIConvertor::Mode::IntToHex, 4);
  THIConvertor fromHex(net, THIConvertor::Mode::HexToInt);
  THIDoData zero(net, int32_t(0));
  Sink a(net), b(net), c(net);
  link(toHex.out(0), a.in(0));
  link(fromHex.out(0), b.in(0));
  link(zero.out(0), c.in(0));
  net.makeLive();
  // 480 is 0x1E0, padded with a zero to the width of 4. In "1g" below, the digit before the g
  // still counts and gives 1.
  toHex.in(0).run(int32_t(480));
  fromHex.in(0).run("1g");
  zero.in(0).run("text");  // an unlinked value emitter fires its default, zero included
  EXPECT_EQ(a.got.at(0), TData("01E0"));
  EXPECT_EQ(b.got.at(0), TData(int32_t(1)));
  EXPECT_EQ(c.got.at(0), TData(int32_t(0)));
}

TEST_F(KindsTest, ChannelsBundlesAndCables) {
  THIChanelToIndex toIndex(net, 5);
  THIIndexToChanel toChannel(net, 2);
  // Joiner and splitter carry several wires over one link: the wire number travels with the value,
  // so what enters in(1) leaves by out(1).
  THIEventJoin join(net);
  THIEventSplit split(net);
  Sink index(net), ch0(net), ch1(net), w0(net), w1(net);
  link(toIndex.out(0), index.in(0));
  link(toChannel.out(0), ch0.in(0));
  link(toChannel.out(1), ch1.in(0));
  link(join.out(0), split.in(0));
  link(split.out(0), w0.in(0));
  link(split.out(1), w1.in(0));
  net.makeLive();
  toIndex.in(3).run();
  toChannel.in(0).run(int32_t(1));
  toChannel.in(0).run(int32_t(2));  // out of range: nothing
  join.in(1).run(int32_t(59));
  EXPECT_EQ(index.got.at(0), TData(int32_t(3)));
  EXPECT_TRUE(ch0.got.empty());
  EXPECT_EQ(ch1.got.size(), 1u);
  EXPECT_TRUE(w0.got.empty());
  EXPECT_EQ(w1.got.at(0), TData(int32_t(59)));
}

TEST_F(KindsTest, CableReadsEachWireLiveAndBitsMakeANumber) {
  struct Source : Element {
    explicit Source(Network& n) : Element(n) { addDataOutput<&Source::wire>(); }
    // The answer is a reference, so an unknown wire gets the member none, which outlives the call,
    // and not a temporary.
    const TData& wire(int w) { return w >= 0 && w < 4 ? values[w] : none; }
    TData values[4] = {"0000", "01E0", TData(), int32_t(1)};
    const TData none;
  } source(net);
  THIDataCable cable(net);
  THIBitsToNumber bits(net, 8);
  link(cable.din(0), source.dout(0));
  link(bits.din(0), cable.dout(3));
  // One data output may feed several inputs. Wire 3 holds 1, so bits 0 and 7 are set, 1 + 128 =
  // 0x81, and the unlinked bits count as 0.
  link(bits.din(7), cable.dout(3));
  net.makeLive();
  EXPECT_EQ(cable.dout(1).get(), TData("01E0"));
  EXPECT_TRUE(cable.dout(2).get().empty());
  EXPECT_EQ(bits.dout(0).get(), TData(int32_t(0x81)));
  source.values[3] = int32_t(0);
  EXPECT_EQ(bits.dout(0).get(), TData(int32_t(0)));  // computed afresh on every read
}

TEST_F(KindsTest, BundleAnswersEachWireLive) {
  THIMemory a(net, "0000"), b(net);
  THIDataBundle bundle(net, 2);
  THIDataCable cable(net, 4);
  link(bundle.din(0), a.dout(0));
  link(bundle.din(1), b.dout(0));
  link(cable.din(0), bundle.dout(0));
  net.makeLive();
  EXPECT_EQ(cable.dout(0).get(), TData("0000"));
  EXPECT_TRUE(cable.dout(1).get().empty());   // its source has no value yet
  EXPECT_TRUE(cable.dout(2).get().empty());   // no such wire
  EXPECT_TRUE(bundle.dout(0).get().empty());  // a plain read names no wire
  b.in(0).run("01E0");
  EXPECT_EQ(cable.dout(1).get(), TData("01E0"));
}

TEST_F(KindsTest, TimerFiresOnceFromTheClock) {
  // Both timers sit on the heap so that one can be freed after going live but before it is due at
  // 100.
  auto timer = std::make_unique<THITimer>(net, 100);
  auto gone = std::make_unique<THITimer>(net, 100);
  Sink sink(net);
  link(timer->out(0), sink.in(0));
  net.makeLive();
  gone.reset();  // a freed timer never ticks
  clock.advance(99);
  EXPECT_TRUE(sink.got.empty());
  clock.advance(1);
  clock.advance(500);
  EXPECT_EQ(sink.got.size(), 1u);
}

}  // namespace
}  // namespace tc
