/*
 * Checks the two steps that make a record line: builders that turn eight image bytes into an
 * address and data words, and the element that appends the checksum. Both take their text from a
 * memory cell through a data input, while the arriving event just starts the work, which is why
 * the helpers fire the word "ignored". Results are collected in a sink that is emptied before each
 * run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hex/record_builder.h"
#include "hex/record_checksum.h"
#include "tests/support/sink.h"

namespace tc {
namespace {

// Collects every value fired at it.
struct ChecksumTest : ::testing::Test {
  ChecksumTest() {
    link(checksum.din(0), record.dout(0));
    link(checksum.out(0), sink.in(0));
    checksum.build();
    net.makeLive();
  }
  // Returns the emitted line, or the number of lines in angle brackets when there was not exactly
  // one. A silent or repeated run thus fails with a readable value instead of a bad index.
  std::string compute(const std::string& text) {
    record.in(0).run(text);
    sink.got.clear();
    checksum.in(0).run("ignored");
    return sink.got.size() == 1 ? sink.got[0].toStr() : "<" + std::to_string(sink.got.size()) + ">";
  }

  Network net{Platform{}};
  THIMemory record{net};
  TClassMultiElement_3EE23A0 checksum{net};
  Sink sink{net};
};

// For the first case, in hexadecimal, 10 + 42 = 52 and the data bytes 1 to 8 add 24, which makes
// 76, and 100 - 76 = 8A. Just the low byte of the sum counts, so 02 + FE gives 00.
TEST_F(ChecksumTest, AppendsTheTwosComplementOfTheSumOfCharacters2To41) {
  struct Case {
    const char* text;
    const char* appended;
  } cases[] = {
      {":1042000001000200030004000500060007000800", "8A"},
      {":1042100000000000000000000000000000000000", "9E"},
      {":1042500012003400560078009A00FF00FF00FF00", "B3"},
      {":02000000FE00", "00"},  // sum 256
      {":02000000FF00", "FF"},  // sum 257
      {":00000001", "FF"},      // the end record's own checksum
      // lower case counts by value and stays as typed
      {":1042500012003400560078009a00ff00ff00ff00", "B3"},
      // characters past 41 stay in the line but are not summed
      {":1042100000000000000000000000000000000000FF", "9E"},
      // short and non-hexadecimal pairs count by their leading digits
      {":", "00"},
      {":1", "FF"},
      {":1G", "FF"},
      {":G1", "00"},
      {":10420000010002", "AB"},  // 10+42+01+02 = 0x55
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute(c.text), std::string(c.text) + c.appended) << c.text;
    // The data output must hold the same line that the event carried.
    EXPECT_EQ(checksum.dout(0).get(), TData(std::string(c.text) + c.appended));
  }
}

// The first text is summed again after a different one, so a sum left over from an earlier run
// would show. An empty text fires no event and leaves the last line on the data output.
TEST_F(ChecksumTest, RunsAreIndependentAndAnEmptyTextEmitsNothing) {
  const std::string text = ":1042500012003400560078009A00FF00FF00FF00";
  EXPECT_EQ(compute(text), text + "B3");
  EXPECT_EQ(compute(":02000000FE00"), ":02000000FE0000");
  EXPECT_EQ(compute(text), text + "B3");

  EXPECT_EQ(compute(""), "<0>");
  EXPECT_EQ(checksum.dout(0).get(), TData(text + "B3"));
}

TEST_F(ChecksumTest, PassThroughKeepsTheLineAsItIs) {
  EXPECT_TRUE(checksum.dout(0).get().empty());
  // The cell holds another record here, which shows that input 1 uses the arriving value and not
  // the cell.
  record.in(0).run(":1042100000000000000000000000000000000000");
  for (const char* line : {":00000001FF", "Замените эти строки"}) {
    sink.got.clear();
    checksum.in(1).run(line);
    ASSERT_EQ(sink.got.size(), 1u);
    EXPECT_EQ(sink.got[0], TData(line));
    EXPECT_EQ(checksum.dout(0).get(), TData(line));
  }
}

// Builds one record builder of the given class, fed from a memory cell.
struct Builder {
  template <class T>
  static std::function<std::unique_ptr<Builder>()> of() {
    // Returns a factory rather than a builder, so the case table can hold different classes under
    // one type and each case gets its own network.
    return [] {
      auto b = std::make_unique<Builder>();
      b->builder = std::make_unique<T>(b->net);
      return b;
    };
  }
  // Wires the network on the first call, because the concrete builder is set after construction.
  // The flag keeps later calls from linking and building twice.
  std::vector<TData> run(const TData& piece) {
    if (!wired) {
      link(builder->din(0), cell.dout(0));
      link(builder->out(0), sink.in(0));
      builder->build();
      net.makeLive();
      wired = true;
    }
    cell.in(0).run(piece);
    sink.got.clear();
    builder->in(0).run("ignored");
    return sink.got;
  }

  Network net{Platform{}};
  THIMemory cell{net};
  Sink sink{net};
  // Declared after the network, so it is destroyed before it.
  std::unique_ptr<TDataRecordBuilder> builder;
  bool wired = false;
};

// A pair of digits becomes that pair followed by 00, and the class fixes the address. An odd last
// digit stays single: "12345" gives 1200, 3400, 500 and then five bare "00", so the record is
// shorter than a full one. No checksum is added at this stage.
TEST(RecordBuilderTest, EachBuilderWritesItsAddressAndOneWordPerByte) {
  const std::string zeros(32, '0');
  struct Case {
    std::function<std::unique_ptr<Builder>()> make;
    const char* piece;
    std::string record;
  } cases[] = {
      {Builder::of<TClassMultiElement_409F330>(), "0102030405060708",
       ":1042000001000200030004000500060007000800"},
      {Builder::of<TClassMultiElement_409F330>(), "0000000000000000", ":10420000" + zeros},
      {Builder::of<TClassMultiElement_409F540>(), "0000000000000000", ":10421000" + zeros},
      {Builder::of<TClassMultiElement_409F5F0>(), "0000000000000000", ":10422000" + zeros},
      {Builder::of<TClassMultiElement_409F750>(), "0000000000000000", ":10423000" + zeros},
      {Builder::of<TClassMultiElement_409F8B0>(), "0000000000000000", ":10424000" + zeros},
      {Builder::of<TClassMultiElement_409FA10>(), "FFFFFFFFFFFFFFFF",
       ":10425000FF00FF00FF00FF00FF00FF00FF00FF00"},
      // as they stand: lower case, non-hexadecimal characters
      {Builder::of<TClassMultiElement_409F330>(), "abcdef0123456789",
       ":10420000ab00cd00ef0001002300450067008900"},
      {Builder::of<TClassMultiElement_409F330>(), "G1zz000000000000",
       ":10420000G100zz00000000000000000000000000"},
      // a short piece: missing pairs become bare "00"
      {Builder::of<TClassMultiElement_409F330>(), "0102030405",
       ":1042000001000200030004000500000000"},
      {Builder::of<TClassMultiElement_409F540>(), "12345", ":10421000120034005000000000000"},
      // a long piece gives only its first sixteen characters
      {Builder::of<TClassMultiElement_409F330>(), "0102030405060708090A",
       ":1042000001000200030004000500060007000800"},
  };
  for (const auto& c : cases) {
    auto b = c.make();
    auto got = b->run(c.piece);
    ASSERT_EQ(got.size(), 1u) << c.piece;
    EXPECT_EQ(got[0], TData(c.record)) << c.piece;
  }
}

// An empty text and an empty value must both stay silent.
TEST(RecordBuilderTest, AnEmptyPieceEmitsNothing) {
  // The first call makes the factory, the second the builder.
  auto b = Builder::of<TClassMultiElement_409F330>()();
  EXPECT_EQ(b->run("0102030405060708").size(), 1u);
  EXPECT_TRUE(b->run("").empty());
  EXPECT_TRUE(b->run(TData()).empty());
  // and the next full piece is built afresh
  auto again = b->run("0000000000000000");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], TData(":10420000" + std::string(32, '0')));
}

}  // namespace
}  // namespace tc
