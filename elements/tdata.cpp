/*
 * Turns values of four kinds into integers, reals and text and back, and manages the counted
 * buffers that texts live in. Conversions switch on the kind and hand strings to the parsers and
 * reals to the formatter, so text that holds no number converts to zero instead of failing. The
 * writing methods go through makeText, which reuses a buffer only while this value is its sole
 * holder. The text pointer shares its storage with the numbers, so the kind must be right before
 * it is followed.
 */
#include "elements/tdata.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tc {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t parseLeadingInt(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  // "4294967297" gives 1, and "-2147483648" comes out exact because the negation is unsigned too.
  uint32_t value = 0;  // unsigned so that overflow wraps without undefined behaviour
  for (; i < s.size() && isDigit(s[i]); ++i) value = value * 10u + uint32_t(s[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

// Copies the characters that count into `number` and lets strtod do the arithmetic: "1x2.5e1"
// becomes "12.5e1", which is 125. A second point ends the number.
double parseReal(std::string_view s) {
  std::string number;
  size_t i = 0;
  if (i < s.size() && s[i] == '-') {
    number += '-';
    ++i;
  }
  bool point = false;
  bool digits = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (isDigit(c)) {
      number += c;
      digits = true;
    } else if (c == '.') {
      if (point) break;
      point = true;
      number += '.';
    } else if (c == 'E' || c == 'e') {
      // The exponent is normalised through an integer, so "2e" becomes "2e0" and trailing
      // characters never reach strtod.
      int32_t exponent = parseLeadingInt(s.substr(i + 1));
      number += 'e';
      number += std::to_string(exponent);
      break;
    }
  }
  // Without a mantissa digit the result is zero, even for "e5".
  if (!digits) return 0.0;
  return std::strtod(number.c_str(), nullptr);
}

int32_t roundHalfEven(double x) {
  if (!std::isfinite(x)) return 0;
  double r = std::nearbyint(x);  // the default rounding mode is to nearest, ties to even
  // The limits keep the cast to 64 bits defined; the low 32 bits are then kept, so 4294967297.0
  // gives 1.
  if (r >= -9.2e18 && r <= 9.2e18) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(r)));
  }
  return 0;
}

std::string formatReal(double x) {
  if (!std::isfinite(x)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", x);  // 15 significant digits
  std::string_view text(buf);
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string digits;
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (isDigit(c)) digits += c;
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return "0";
  std::string out;
  // 1234.5 has digits "12345" and exponent 3, so the point goes after four digits; 0.05 has "5"
  // and -2, so pointAt is -1 and one zero follows "0.".
  int pointAt = exponent + 1;  // digits before the decimal point
  if (pointAt <= 0) {
    out = "0." + std::string(size_t(-pointAt), '0') + digits;
  } else if (size_t(pointAt) >= digits.size()) {
    out = digits + std::string(size_t(pointAt) - digits.size(), '0');
  } else {
    out = digits.substr(0, size_t(pointAt)) + "." + digits.substr(size_t(pointAt));
  }
  return negative ? "-" + out : out;
}

std::string hexText(int32_t value, int digits) {
  std::string out;
  appendHex(out, value, digits);
  return out;
}

void appendHex(std::string& out, int32_t value, int digits) {
  // Eight digits hold any 32-bit value. They are produced lowest first and written out backwards:
  // 10 with four digits gives "000A".
  char buf[8];
  uint32_t v = static_cast<uint32_t>(value);
  int n = 0;
  do {
    buf[n++] = kUpperHexDigits[v & 0xFu];
    v >>= 4;
  } while (v != 0);
  if (n < digits) out.append(size_t(digits - n), '0');
  while (n > 0) out += buf[--n];
}

int32_t readHex(std::string_view s) {
  uint32_t value = 0;
  for (char c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    uint32_t digit;
    if (isDigit(c))
      digit = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = uint32_t(c - 'a' + 10);
    else
      break;
    value = value * 16u + digit;
  }
  return static_cast<int32_t>(value);
}

TData::TData(std::string v) : kind_(Kind::Str) { text_ = new Text{1, std::move(v)}; }

// Only for a string value. The kind is left as it is, so the caller must change it before the
// value is used again.
void TData::releaseText() noexcept {
  if (--text_->refs == 0) delete text_;
}

const std::string& TData::emptyText() {
  static const std::string empty;
  return empty;
}

const TData TData::none_;

std::string& TData::makeText() {
  if (kind_ == Kind::Str && text_->refs == 1) {
    text_->s.clear();
    return text_->s;
  }
  // The value is empty until the new buffer exists, so a failed allocation leaves no dangling
  // pointer behind.
  release();
  text_ = new Text{1, {}};
  kind_ = Kind::Str;
  return text_->s;
}

void TData::keep(const TData& v) {
  if (v.kind_ == Kind::Str)
    keepText(v);
  else if (!sharesText(v))
    *this = v;
}

void TData::keepText(const TData& v) {
  if (v.kind_ == Kind::Str) {
    // Going on would copy a buffer onto itself or split one that is shared for no gain.
    if (sharesText(v)) return;  // this very text already
    if (kind_ == Kind::Str && text_->refs == 1)
      text_->s.assign(v.text_->s);
    else
      makeText().assign(v.text_->s);
    return;
  }
  // A number must be converted before makeText puts a pointer in its place.
  if (this == &v) {
    std::string t = v.toStr();
    makeText() = std::move(t);
    return;
  }
  v.appendTo(makeText());
}

void TData::appendOther(std::string& out) const {
  switch (kind_) {
    case Kind::Int: {
      char buf[12];
      char* first = buf + sizeof buf;
      // Negating as unsigned also works for the smallest integer, whose magnitude has no signed
      // form.
      uint32_t u = int_ < 0 ? 0u - uint32_t(int_) : uint32_t(int_);
      do {
        *--first = char('0' + u % 10);
        u /= 10;
      } while (u != 0);
      if (int_ < 0) *--first = '-';
      out.append(first, size_t(buf + sizeof buf - first));
      return;
    }
    case Kind::Str:
      out += text_->s;
      return;
    case Kind::Real:
      out += formatReal(real_);
      return;
    case Kind::Empty:
      return;
  }
}

bool TData::operator==(const TData& other) const {
  // No conversion takes place: the integer 1 and the real 1.0 are unequal.
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Int:
      return int_ == other.int_;
    case Kind::Str:
      return text_ == other.text_ || text_->s == other.text_->s;
    case Kind::Real:
      return real_ == other.real_;
    case Kind::Empty:
      break;
  }
  return true;
}

int32_t TData::convertToInt() const {
  switch (kind_) {
    case Kind::Int:
      return int_;
    case Kind::Str:
      return parseLeadingInt(text_->s);
    case Kind::Real:
      return roundHalfEven(real_);
    case Kind::Empty:
      break;
  }
  return 0;
}

std::string TData::toStr() const {
  std::string out;
  appendTo(out);
  return out;
}

double TData::toReal() const {
  switch (kind_) {
    case Kind::Int:
      return int_;
    case Kind::Str:
      return parseReal(text_->s);
    case Kind::Real:
      return real_;
    case Kind::Empty:
      break;
  }
  return 0.0;
}

bool TData::isBlankSetting() const {
  switch (kind_) {
    case Kind::Int:
      return int_ == 0;
    case Kind::Str:
      return text_->s.empty();
    case Kind::Real:
      return real_ == 0.0;
    case Kind::Empty:
      break;
  }
  return true;
}

}  // namespace tc
