/*
 * Feeds packed image text to the record block and checks the lines it emits, then checks the
 * element that joins five text pieces into such an image. The fixture keeps the image in a memory
 * cell that the block reads through its data input, and an event at the block's input starts a
 * pass. BlockLog listens on both event outputs and reads the block's current line while the event
 * is being handled.
 */
#include "hex/hex_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/eeprom_text_joiner.h"

namespace tc {
namespace {

// Logs the block's events: "clear:<value>" for output point 0, "<n>:<line>" for output point 1,
// reading the line while the event is handled.
class BlockLog : public Element {
 public:
  // Keeps a reference to the block, so the block must outlive the log.
  BlockLog(Network& net, Element& block) : Element(net) {
    addInput([this](TData& v) { log.push_back("clear:" + v.toStr()); });
    addInput(
        [this, &block](TData& v) { log.push_back(v.toStr() + ":" + block.dout(0).get().toStr()); });
  }
  std::vector<std::string> log;
};

struct HexBlockTest : ::testing::Test {
  HexBlockTest() {
    link(block.din(0), image.dout(0));
    link(block.out(0), events.in(0));
    link(block.out(1), events.in(1));
    block.build();
    net.makeLive();
  }
  // Loads the image before starting the pass, because the block reads it from the cell. The log is
  // emptied in between, so the result holds this pass alone.
  std::vector<std::string> pass(const std::string& text, TData value = "V") {
    image.in(0).run(text);
    events.log.clear();
    block.in(0).run(value);
    return events.log;
  }

  Network net{Platform{}};
  THIMemory image{net};
  TClassMultiElement_3EE1F80 block{net};
  BlockLog events{net, block};
};

const std::string kFirst = std::string("0:") + kHexFirstLine;

// The checksum is the two's complement of the byte sum. In hexadecimal, record 1 sums to 10 + 42 =
// 52, hence AE, and raising the address by 10 lowers the checksum by 10.
TEST_F(HexBlockTest, AllZeroImageGivesTheEightLinesInOrder) {
  const std::string z32(32, '0');
  const std::vector<std::string> expected = {
      "clear:V",
      kFirst,
      "1::10420000" + z32 + "AE",
      "2::10421000" + z32 + "9E",
      "3::10422000" + z32 + "8E",
      "4::10423000" + z32 + "7E",
      "5::10424000" + z32 + "6E",
      "6::10425000" + std::string(20, '0') + "FF00FF00FF0061",
      "7::00000001FF",
  };
  const std::string image = std::string(90, '0') + "FFFFFF";
  EXPECT_EQ(pass(image), expected);
  EXPECT_EQ(block.dout(0).get(), TData(":00000001FF"));
  EXPECT_EQ(pass(image), expected);  // nothing carries over
}

TEST_F(HexBlockTest, ByteNLandsAtAddress4200Plus2N) {
  // Byte n of the image holds n, so record r carries 8(r-1) .. 8(r-1)+7, each followed by 00.
  std::string image;
  // Byte 40 is 28 in hexadecimal and opens record 6, at address 4200 + 2 * 28 = 4250.
  for (int n = 0; n < 48; ++n) image += hexText(n, 2);
  auto log = pass(image + "EXTRA");  // past 96 characters nothing counts
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[2], "1::104200000000010002000300040005000600070092");
  EXPECT_EQ(log[7], "6::10425000280029002A002B002C002D002E002F0002");
  EXPECT_EQ(log[8], "7::00000001FF");
}

TEST_F(HexBlockTest, APassEndsAtTheFirstEmptyPiece) {
  EXPECT_EQ(pass(""), (std::vector<std::string>{"clear:V", kFirst}));
  EXPECT_EQ(block.dout(0).get(), TData(kHexFirstLine));

  // 20 characters: record 1, then record 2 from the last four (two pairs, six bare "00").
  EXPECT_EQ(
      pass("0102030405060708090A", int32_t(5)),
      (std::vector<std::string>{"clear:5", kFirst, "1::10420000010002000300040005000600070008008A",
                                "2::1042100009000A000000000000008B"}));
}

TEST(EepromTextJoinerTest, JoinsTheFivePiecesAndFFFFFF) {
  Network net{Platform{}};
  THIMemory p0(net, "AA"), p1(net, "BB"), p2(net), p3(net, "DD"), p4(net, "EE");
  TClassMultiElement_3EE1ED0 joiner(net);
  BlockLog events(net, joiner);
  THIMemory* pieces[] = {&p0, &p1, &p2, &p3, &p4};
  for (size_t i = 0; i < 5; ++i) link(joiner.din(i), pieces[i]->dout(0));
  link(joiner.out(0), events.in(1));
  joiner.build();
  net.makeLive();

  EXPECT_TRUE(joiner.dout(0).get().empty());
  joiner.in(0).run("code text");  // not part of the image
  // The empty third piece adds nothing, not even padding, so the pieces after it move up.
  EXPECT_EQ(events.log, std::vector<std::string>{"AABBDDEEFFFFFF:AABBDDEEFFFFFF"});
  p2.in(0).run("CC");
  joiner.in(0).run();
  EXPECT_EQ(joiner.dout(0).get(), TData("AABBCCDDEEFFFFFF"));
}

}  // namespace
}  // namespace tc
