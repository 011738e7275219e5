// The record checksum element: appends the Intel HEX checksum to a data record text, or lets any
// other line pass through unchanged, so that every line of the HEX block leaves one way.
#pragma once

#include "elements/kinds.h"

namespace tc {

// One byte reader of the checksum chain: cuts the digit pair at a position, adds its value to the
// running sum and hands the next position and the new sum to its successor.
//
// in 0: read one byte and add it. out 0: the new running sum.
// din 0: the record text. din 1: 1-based position of the pair. din 2: the running sum before it.
// dout 0: the record text (a live read of din 0). dout 1: position + 2. dout 2: the new sum.
class TByteReader : public TClassMultiBase {
 public:
  explicit TByteReader(Network& net) : TClassMultiBase(net, 1, 1, 3, 3) {}
  void build() override;
};

// The twenty readers in chain order; reader k reads the pair at position 2k.
// clang-format off
class TClassMultiElement_3EE2450 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_3EE2500 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E4C0 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E570 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E620 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E6D0 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E780 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E830 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E8E0 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409E990 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EA40 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EAF0 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EBA0 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EC50 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409ED00 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EDB0 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EE60 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EF10 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409EFC0 : public TByteReader { using TByteReader::TByteReader; };
class TClassMultiElement_409F070 : public TByteReader { using TByteReader::TByteReader; };
// clang-format on

// The record checksum element. Sums the twenty digit pairs in characters 2 to 41 of the record
// text, whatever its length, and appends the two's complement of the sum's low byte.
//
// in 0: compute from din 0; an empty text emits nothing. in 1: pass the arriving text through.
// out 0: the finished line. din 0: the record text without checksum.
// dout 0: the finished line of the latest run (empty before the first).
class TClassMultiElement_3EE23A0 : public TClassMultiBase {
 public:
  explicit TClassMultiElement_3EE23A0(Network& net) : TClassMultiBase(net, 2, 1, 1, 1) {}
  void build() override;
};

}  // namespace tc
