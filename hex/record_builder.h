// The data record builders: a piece of the EEPROM image text becomes an Intel HEX data record
// text without its checksum, one EEPROM byte per 16-bit little-endian word ("xx" then "00").
#pragma once

#include <string>

#include "elements/kinds.h"

namespace tc {

// in 0: build from din 0; an empty piece emits nothing. out 0: head text + eight times (the next
// two characters of the piece, as they stand, clipped) + "00". din 0: the piece.
class TDataRecordBuilder : public TClassMultiBase {
 public:
  TDataRecordBuilder(Network& net, std::string head)
      : TClassMultiBase(net, 1, 1, 1, 0), head_(std::move(head)) {}
  void build() override;
  const std::string& head() const { return head_; }

 private:
  std::string head_;
};

// Records 1 to 6, at HEX addresses 4200, 4210, ..., 4250.
// clang-format off
class TClassMultiElement_409F330 : public TDataRecordBuilder {
 public: explicit TClassMultiElement_409F330(Network& net) : TDataRecordBuilder(net, ":10420000") {}
};
class TClassMultiElement_409F540 : public TDataRecordBuilder {
 public: explicit TClassMultiElement_409F540(Network& net) : TDataRecordBuilder(net, ":10421000") {}
};
class TClassMultiElement_409F5F0 : public TDataRecordBuilder {
 public: explicit TClassMultiElement_409F5F0(Network& net) : TDataRecordBuilder(net, ":10422000") {}
};
class TClassMultiElement_409F750 : public TDataRecordBuilder {
 public: explicit TClassMultiElement_409F750(Network& net) : TDataRecordBuilder(net, ":10423000") {}
};
class TClassMultiElement_409F8B0 : public TDataRecordBuilder {
 public: explicit TClassMultiElement_409F8B0(Network& net) : TDataRecordBuilder(net, ":10424000") {}
};
class TClassMultiElement_409FA10 : public TDataRecordBuilder {
 public: explicit TClassMultiElement_409FA10(Network& net) : TDataRecordBuilder(net, ":10425000") {}
};
// clang-format on

}  // namespace tc
