// The value that events carry and data points give: empty, integer, string or real.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tc {

class TData {
 public:
  enum class Kind { Empty, Int, Str, Real };

  TData() = default;
  TData(int32_t v) : v_(v) {}
  TData(double v) : v_(v) {}
  TData(std::string v) : v_(std::move(v)) {}
  TData(const char* v) : v_(std::string(v)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool empty() const { return kind() == Kind::Empty; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isStr() const { return kind() == Kind::Str; }
  bool isReal() const { return kind() == Kind::Real; }

  int32_t toInt() const;
  std::string toStr() const;
  double toReal() const;

  // A setting counts as unset when it is empty, an empty string or a zero number.
  bool isBlankSetting() const;

  // The wire number of a value that travels through a two-wire event bundle (-1 for none).
  int wire() const { return wire_; }
  TData onWire(int w) const {
    TData t = *this;
    t.wire_ = w;
    return t;
  }

  bool operator==(const TData&) const = default;

 private:
  std::variant<std::monostate, int32_t, std::string, double> v_;
  int wire_ = -1;
};

// Sign and decimal digits up to the first other character; wraps on overflow.
int32_t parseLeadingInt(std::string_view s);
// Optional "-", digits with one ".", other characters skipped, "E"/"e" exponent ends it.
double parseReal(std::string_view s);
// Nearest integer, halves to the even neighbour, wrapped to 32 bits.
int32_t roundHalfEven(double x);
// At most 15 significant digits, no exponent, no trailing zeros or point, "0" for zero.
std::string formatReal(double x);

// Upper-case hexadecimal of the value as unsigned 32-bit, zero-padded, never cut.
std::string hexText(int32_t value, int digits);
// Lower-cases, then reads hexadecimal digits up to the first other character.
int32_t readHex(std::string_view s);
// The digits that hexText writes.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace tc
