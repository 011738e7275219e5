// The value that events carry and data points give: empty, integer, string or real.
//
// Integers and reals live inside the value. A text lives in a buffer that copies of the value
// share; a value that keeps texts (a memory cell, a joiner's result) writes into a buffer of its
// own and reuses it, so a network that has run once allocates nothing for texts of the same size.
// Sharing is counted without atomics: a network and its values belong to one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tc {

class TData {
 public:
  enum class Kind : uint8_t { Empty, Int, Str, Real };

  TData() noexcept {}
  TData(int32_t v) noexcept : kind_(Kind::Int), int_(v) {}
  TData(double v) noexcept : kind_(Kind::Real), real_(v) {}
  TData(std::string v);
  TData(const char* v) : TData(std::string(v)) {}
  TData(const TData& other) noexcept : kind_(other.kind_), bits_(other.bits_) {
    if (kind_ == Kind::Str) ++text_->refs;
  }
  TData(TData&& other) noexcept : kind_(other.kind_), bits_(other.bits_) {
    other.kind_ = Kind::Empty;
  }
  TData& operator=(const TData& other) noexcept {
    if (other.kind_ == Kind::Str) ++other.text_->refs;  // first, in case other is this
    release();
    kind_ = other.kind_;
    bits_ = other.bits_;
    return *this;
  }
  TData& operator=(TData&& other) noexcept {
    if (this != &other) {
      release();
      kind_ = other.kind_;
      bits_ = other.bits_;
      other.kind_ = Kind::Empty;
    }
    return *this;
  }
  ~TData() { release(); }

  Kind kind() const { return kind_; }
  bool empty() const { return kind_ == Kind::Empty; }
  bool isInt() const { return kind_ == Kind::Int; }
  bool isStr() const { return kind_ == Kind::Str; }
  bool isReal() const { return kind_ == Kind::Real; }

  int32_t toInt() const { return kind_ == Kind::Int ? int_ : convertToInt(); }
  std::string toStr() const;
  double toReal() const;
  // The text of a string value; an empty text for any other kind.
  const std::string& str() const { return kind_ == Kind::Str ? text_->s : emptyText(); }
  // Appends what toStr() gives. Texts, the common case, append without a call.
  void appendTo(std::string& out) const {
    if (kind_ == Kind::Str)
      out += text_->s;
    else
      appendOther(out);
  }

  // A setting counts as unset when it is empty, an empty string or a zero number.
  bool isBlankSetting() const;

  // Keeps a copy of `v`; a text is copied into this value's own buffer where it has one.
  void keep(const TData& v);
  // Keeps `v` as text (what toStr() gives), in this value's own buffer where it has one.
  void keepText(const TData& v);
  // Makes this an empty string with a buffer of its own and gives the buffer to be filled. A
  // buffer that other values share is left to them, so they keep what they hold.
  std::string& makeText();
  // Whether this value and `v` share one text buffer (or are one value).
  bool sharesText(const TData& v) const {
    return this == &v || (kind_ == Kind::Str && v.kind_ == Kind::Str && text_ == v.text_);
  }

  bool operator==(const TData& other) const;

  // The empty value, for references that have nothing to refer to.
  static const TData& none() { return none_; }

 private:
  static const TData none_;
  int32_t convertToInt() const;
  void appendOther(std::string& out) const;
  struct Text {
    uint32_t refs;
    std::string s;
  };
  static const std::string& emptyText();
  void release() noexcept {
    if (kind_ == Kind::Str) releaseText();
    kind_ = Kind::Empty;
  }
  void releaseText() noexcept;

  Kind kind_ = Kind::Empty;
  union {
    int32_t int_;
    double real_;
    Text* text_;
    uint64_t bits_ = 0;
  };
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
// The same, appended to `out`.
void appendHex(std::string& out, int32_t value, int digits);
// Lower-cases, then reads hexadecimal digits up to the first other character.
int32_t readHex(std::string_view s);
// The digits that hexText writes.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace tc
