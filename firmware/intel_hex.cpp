#include "firmware/intel_hex.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace tc::firmware {
namespace {

// Every character's value as a hexadecimal digit, -1 for the others: one look-up per character
// of a file that may hold tens of millions.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[std::size_t(c)] = std::int8_t(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[std::size_t(c)] = std::int8_t(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[std::size_t(c)] = std::int8_t(c - 'a' + 10);
  return t;
}();

// The cast matters where char is signed: a byte above 0x7F would otherwise index before the table.
int digitValue(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

std::string shownChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
  if (c == ' ') return "a space";
  if (c == '\t') return "a tab";
  if (c == '\r') return "a carriage return";
  return "the byte " + hexByte(u);
}

// One line of a file: its text and its own line end ("\r\n", "\n" or "").
struct TextLine {
  std::string_view content;
  std::string_view ending;
};

// The line that starts at `pos`; `pos` moves past its line end.
TextLine nextLine(std::string_view text, std::size_t& pos) {
  const std::size_t nl = text.find('\n', pos);
  // Only '\n' ends a line. The last line may lack one; its ending is then empty and a final '\r'
  // stays in the content.
  if (nl == std::string_view::npos) {
    TextLine line{text.substr(pos), {}};
    pos = text.size();
    return line;
  }
  std::string_view content = text.substr(pos, nl - pos);
  TextLine line;
  // A '\r' directly before the '\n' belongs to the ending, so ":00\r\n" gives the content ":00"
  // and a two-character ending.
  if (!content.empty() && content.back() == '\r') {
    content.remove_suffix(1);
    line = {content, text.substr(nl - 1, 2)};
  } else {
    line = {content, text.substr(nl, 1)};
  }
  pos = nl + 1;
  return line;
}

// A record whose digits, byte count and checksum are right: its fields, and its type checked.
Result<Record> recordOf(const std::uint8_t* bytes, std::size_t count, std::size_t lineIndex) {
  const int line = int(lineIndex) + 1;
  auto fail = [line](std::string message) { return Error{std::move(message), line}; };
  const std::span<const std::uint8_t> b(bytes, count);
  // Five bytes are not data: the count, two address bytes, the type and the checksum. The caller
  // must have made sure that `count` is at least 5, or this would wrap to a huge size.
  const std::size_t held = count - 5;
  Record r;
  r.lineIndex = lineIndex;
  r.type = b[3];
  // The address field has its high byte first.
  r.offset = static_cast<std::uint16_t>(b[1] << 8 | b[2]);
  // A view into the caller's bytes, not a copy; the record is usable only as long as they stay
  // where they are.
  r.data = b.subspan(4, held);
  auto needCount = [&](std::size_t n, const char* what) -> std::optional<Error> {
    if (held == n) return std::nullopt;
    return fail(std::string(what) + " record (type " + hexByte(r.type) + ") must hold " +
                std::to_string(n) + " data bytes, this one holds " + std::to_string(held));
  };
  std::optional<Error> e;
  switch (r.type) {
    case kData:
      break;
    case kEndOfFile:
      e = needCount(0, "an end-of-file");
      break;
    case kExtendedSegment:
    case kExtendedLinear:
      e = needCount(2, "an extended address");
      break;
    case kStartSegment:
    case kStartLinear:
      e = needCount(4, "a start address");
      break;
    default:
      return fail("unknown record type " + hexByte(r.type));
  }
  if (e) return *e;
  // Only data records place their bytes by the address field; a non-zero one anywhere else is a
  // damaged or hand-made line, and guessing which field was meant could move the whole image.
  if (r.type >= kExtendedSegment && r.offset != 0)
    return fail(
        std::string(r.type == kExtendedSegment || r.type == kExtendedLinear ? "an extended address"
                                                                            : "a start address") +
        " record (type " + hexByte(r.type) + ") must have the address field 0000, this one has " +
        hexByte(r.offset >> 8) + hexByte(r.offset & 0xFF));
  return r;
}

// Checks one record line (it starts with ':') and decodes its fields.
// The record's bytes are appended to `pool`, which has room for them (no reallocation), and its
// data views them there.
Result<Record> parseRecord(std::string_view content, std::size_t lineIndex,
                           std::vector<std::uint8_t>& pool) {
  const int line = int(lineIndex) + 1;
  auto fail = [line](std::string message) { return Error{std::move(message), line}; };

  // The usual record in one pass: digits decoded and summed together. Anything odd about it takes
  // the checks below, which find the first problem and name it.
  const std::size_t first = pool.size();
  // The first character is the ':', so ten digits are the five bytes of a record without data.
  // Shorter or odd lines go straight to the checks below.
  if (const std::size_t digits = content.size() - 1; digits % 2 == 0 && digits >= 10) {
    const std::size_t count = digits / 2;
    pool.resize(first + count);
    std::uint8_t* to = pool.data() + first;
    const unsigned char* from = reinterpret_cast<const unsigned char*>(content.data()) + 1;
    int bad = 0;
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const int hi = kDigitValues[from[2 * i]], lo = kDigitValues[from[2 * i + 1]];
      // A bad digit is -1, and its sign bit survives every further OR, so a single test after the
      // loop replaces a branch for each character.
      bad |= hi | lo;
      const unsigned v = (unsigned(hi) << 4 | unsigned(lo)) & 0xFFu;
      to[i] = std::uint8_t(v);
      sum += v;
    }
    // The checksum is summed with the rest, so a right record gives a multiple of 256:
    // ":00000001FF" adds up to 01 + FF = 0x100.
    if (bad >= 0 && to[0] == count - 5 && (sum & 0xFF) == 0) return recordOf(to, count, lineIndex);
    // Takes back the half-checked bytes, so that the slow path starts from the same place in the
    // pool.
    pool.resize(first);
  }

  // The order of these checks decides which problem is reported: a stray character comes before an
  // odd digit count, then the length, the byte count and the checksum. Columns count from 1 and
  // include the ':', so the first digit is column 2.
  for (std::size_t i = 1; i < content.size(); ++i)
    if (digitValue(content[i]) < 0)
      return fail("the record holds " + shownChar(content[i]) + " at column " +
                  std::to_string(i + 1) + ", not a hexadecimal digit");
  const std::size_t digits = content.size() - 1;
  if (digits % 2 != 0)
    return fail("the record has an odd number of hexadecimal digits (" + std::to_string(digits) +
                ")");
  const std::size_t count = digits / 2;
  if (count < 5)
    return fail("the record is too short: " + std::to_string(count) +
                " bytes, at least 5 are needed (count, address, type, checksum)");
  pool.resize(first + count);
  std::uint8_t* to = pool.data() + first;
  for (std::size_t i = 0; i < count; ++i)
    to[i] = static_cast<std::uint8_t>(digitValue(content[1 + 2 * i]) * 16 +
                                      digitValue(content[2 + 2 * i]));
  const std::span<const std::uint8_t> b(pool.data() + first, count);
  const std::size_t held = count - 5;
  if (b[0] != held)
    return fail("the record's byte count is " + hexByte(b[0]) + " (" + std::to_string(b[0]) +
                " bytes) but it holds " + std::to_string(held));
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < b.size(); ++i) sum += b[i];
  // The value that brings the sum to a multiple of 256. The outer mask turns 0x100 into 00 when
  // the sum's low byte is already zero.
  const unsigned expected = (0x100 - (sum & 0xFF)) & 0xFF;
  if (b.back() != expected)
    return fail("bad checksum " + hexByte(b.back()) + ", the record's bytes need " +
                hexByte(expected));

  return recordOf(b.data(), count, lineIndex);
}

// Joins neighbouring addresses into ranges: 0x4200, 0x4201 and 0x4205 give "0x4200-0x4201,
// 0x4205". The addresses must be in ascending order, since each is compared only with the one
// before it.
std::string rangesText(const std::vector<std::uint32_t>& addresses) {
  std::string out;
  for (std::size_t i = 0; i < addresses.size();) {
    std::size_t j = i;
    while (j + 1 < addresses.size() && addresses[j + 1] == addresses[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += hexAddress(addresses[i]);
    if (j > i) out += "-" + hexAddress(addresses[j]);
    i = j + 1;
  }
  return out;
}

}  // namespace

// Four digits are the minimum; a larger address is written in full.
std::string hexAddress(std::uint32_t a) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", unsigned(a));
  return buf;
}

std::string hexByte(unsigned v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
  return buf;
}

std::uint32_t Record::addressOf(std::size_t i) const {
  // With base 0x10000 and offset 0xFFFE, byte 2 lies at 0x10000 under a segment, because the
  // offset wraps on its own; under a linear base it lies at 0x20000.
  if (segmented) return base + ((offset + i) & 0xFFFFu);
  return base + offset + std::uint32_t(i);
}

namespace {

// Gives an error for UTF-16 text. Otherwise it moves `bytes` past a UTF-8 mark, if there is one,
// so positions counted afterwards start behind the mark. `bom` may be null when the caller has no
// use for the mark.
std::optional<Error> unreadable(std::string_view& bytes, std::string_view* bom) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return Error{"the file is UTF-16 text; save it as UTF-8 or Windows-1251"};
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    if (bom) *bom = bytes.substr(0, 3);
    bytes.remove_prefix(3);
  }
  return std::nullopt;
}

// Reads the records line by line and keeps the extended address in effect.
class RecordReader {
 public:
  explicit RecordReader(std::vector<std::uint8_t>& pool) : pool_(pool) {}

  // A record read from the line, nothing for a text line, or the line's error.
  Result<std::optional<Record>> read(std::string_view content, std::size_t index) {
    if (content.empty()) return std::optional<Record>();
    if (content[0] != ':') {
      // A record behind blanks would be skipped silently; say so instead.
      const std::size_t first = content.find_first_not_of(" \t");
      if (first != std::string_view::npos && content[first] == ':')
        return Error{"the record does not start at the beginning of the line", int(index) + 1};
      // Lines that are not records are passed over, not refused; the caller still counts them, so
      // that line numbers in errors stay right.
      return std::optional<Record>();
    }
    auto r = parseRecord(content, index, pool_);
    if (!r) return r.error();
    Record rec = std::move(r).value();
    // The record gets the base that was in effect before it; an address record changes the base
    // only for the records that follow.
    rec.base = base_;
    rec.segmented = segmented_;
    if (rec.type == kExtendedSegment) {
      // A segment counts in steps of 16 bytes and a linear base in steps of 64 KiB: the value
      // 0x1000 here and the value 0x0001 below both give the base 0x10000. The last address record
      // of either kind replaces the one before.
      base_ = std::uint32_t(rec.data[0] << 8 | rec.data[1]) * 16;
      segmented_ = true;
    } else if (rec.type == kExtendedLinear) {
      base_ = std::uint32_t(rec.data[0] << 8 | rec.data[1]) << 16;
      segmented_ = false;
    }
    return std::optional<Record>(rec);
  }

 private:
  std::vector<std::uint8_t>& pool_;
  std::uint32_t base_ = 0;
  bool segmented_ = false;
};

// Calls onLine(record, begin, line) for every line up to and including the end-of-file record,
// with the record it holds (nullptr for a text line) and where it starts in `text`. A record's
// bytes view `pool`: only the latest record's, unless `keepAll`, for which `pool` must have room
// for every byte of the text. Fails at the first malformed record, or when there is none.
template <class OnLine>
std::optional<Error> eachRecord(std::string_view text, std::vector<std::uint8_t>& pool,
                                bool keepAll, OnLine onLine) {
  RecordReader reader(pool);
  bool any = false;
  std::size_t index = 0;
  for (std::size_t pos = 0; pos < text.size(); ++index) {
    const std::size_t begin = pos;
    const TextLine line = nextLine(text, pos);
    if (!keepAll) pool.clear();
    auto r = reader.read(line.content, index);
    if (!r) return r.error();
    const Record* rec = *r ? &**r : nullptr;
    any = any || rec;
    onLine(rec, begin, pos - begin, line);
    if (rec && rec->type == kEndOfFile) break;
  }
  if (!any) return Error{"the file holds no Intel HEX records"};
  return std::nullopt;
}

// A stretch of consecutive addresses given by one record (a record that wraps gives two).
struct Piece {
  // 64 bits wide, so that start + size can reach 4 GiB without wrapping to zero.
  std::uint64_t start;
  std::uint32_t size;
  int line;
  // Not owned: it points at the record's decoded bytes, which must outlive the piece.
  const std::uint8_t* data;
};

void addPieces(const Record& r, std::vector<Piece>& pieces) {
  if (r.type != kData || r.data.empty()) return;
  std::size_t i = 0;
  while (i < r.data.size()) {
    // Offsets under a segment base wrap within 64 KiB; linear addresses within 4 GiB.
    const std::uint32_t a = r.addressOf(i);
    std::size_t n = r.data.size() - i;
    // Four bytes at segment offset 0xFFFE give a piece of two up to the end of the segment and a
    // second piece of two at its start. Both limits are at least 1, so each turn of the loop makes
    // progress.
    if (r.segmented) n = std::min<std::size_t>(n, 0x10000u - ((r.offset + i) & 0xFFFFu));
    n = std::min<std::uint64_t>(n, (std::uint64_t(1) << 32) - a);
    pieces.push_back({a, std::uint32_t(n), r.line(), r.data.data() + i});
    i += n;
  }
}

bool touchesRegion(std::uint64_t start, std::uint64_t size) {
  // Both ranges are half-open: a piece that ends exactly at kRegionStart, or starts at kRegionEnd,
  // does not touch.
  return start < kRegionEnd && start + size > kRegionStart;
}

// The exact rule for files whose records overlap: the first record to give an address holds it,
// and a later one that gives it another value is the error. Only the EEPROM region's bytes keep
// their line: a large file's lines would take as much room as its bytes, and only the region's
// are ever named.
Result<Memory> loadOverlapping(const std::vector<Piece>& inFileOrder) {
  struct SourcedByte {
    std::uint8_t value;
    int line;
  };
  std::map<std::uint32_t, SourcedByte> bytes;
  for (const Piece& p : inFileOrder)
    for (std::uint32_t i = 0; i < p.size; ++i) {
      const std::uint32_t a = std::uint32_t(p.start + i);
      auto [it, fresh] = bytes.try_emplace(a, SourcedByte{p.data[i], p.line});
      if (!fresh && it->second.value != p.data[i])
        return Error{"address " + hexAddress(a) + " holds " + hexByte(p.data[i]) + " here but " +
                         hexByte(it->second.value) + " on line " + std::to_string(it->second.line),
                     p.line};
    }
  Memory m;
  for (const auto& [a, b] : bytes) {
    if (m.runs.empty() || std::uint64_t(m.runs.back().start) + m.runs.back().bytes.size() != a)
      m.runs.push_back({a, {}});
    m.runs.back().bytes.push_back(b.value);
    if (!touchesRegion(a, 1)) continue;
    SourceSpan* last = m.sources.empty() ? nullptr : &m.sources.back();
    if (last && last->line == b.line && std::uint64_t(last->start) + last->size == a)
      ++last->size;
    else
      m.sources.push_back({a, 1, b.line});
  }
  return m;
}

Result<Memory> memoryOf(std::vector<Piece> pieces) {
  std::vector<Piece> sorted;
  const bool ordered =
      std::is_sorted(pieces.begin(), pieces.end(),
                     [](const Piece& x, const Piece& y) { return x.start < y.start; });
  if (!ordered) {
    sorted = pieces;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Piece& x, const Piece& y) { return x.start < y.start; });
  }
  const std::vector<Piece>& byAddress = ordered ? pieces : sorted;
  std::uint64_t end = 0;
  for (const Piece& p : byAddress) {
    if (p.start < end) return loadOverlapping(pieces);
    end = p.start + p.size;
  }
  Memory m;
  for (const Piece& p : byAddress) {
    if (m.runs.empty() ||
        std::uint64_t(m.runs.back().start) + m.runs.back().bytes.size() != p.start)
      m.runs.push_back({std::uint32_t(p.start), {}});
    m.runs.back().bytes.insert(m.runs.back().bytes.end(), p.data, p.data + p.size);
    if (touchesRegion(p.start, p.size))
      m.sources.push_back({std::uint32_t(p.start), p.size, p.line});
  }
  return m;
}

// Every data byte of a text already read once without error, for a file whose records overlap
// or go back.
Result<Memory> everyByte(std::string_view text) {
  std::vector<std::uint8_t> pool;
  pool.reserve(text.size() / 2 + 1);  // every decoded byte takes two characters
  std::vector<Piece> pieces;
  auto e = eachRecord(text, pool, true,
                      [&](const Record* rec, std::size_t, std::size_t, const TextLine&) {
                        if (rec) addPieces(*rec, pieces);
                      });
  if (e) return *e;
  return memoryOf(std::move(pieces));
}

}  // namespace

void OutsideDigest::add(std::uint32_t address, const std::uint8_t* data, std::size_t n) {
  // A polynomial over the bytes with an odd multiplier: a change in one term always changes the
  // sum. An address enters only where the bytes do not simply continue, above every byte value,
  // so that records split or joined differently fold alike.
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15u;
  // An empty stretch must leave no trace; otherwise its address would enter the hash. The scan
  // relies on this when a piece has nothing before or after the region.
  if (n == 0) return;
  std::uint64_t h = hash;
  if (count == 0 || address != next) {
    h = h * k + (std::uint64_t(address) + 0x100);
    // Address terms are counted along with bytes. Two bytes at 0x10 and then one at 0x12 give the
    // same hash and the same count of 4 as three bytes at 0x10.
    ++count;
  }
  for (std::size_t i = 0; i < n; ++i) h = h * k + data[i];
  hash = h;
  count += n;
  next = address + std::uint32_t(n);
}

Result<FileScan> scanFile(std::string_view bytes, bool withDigest) {
  FileScan s;
  if (auto e = unreadable(bytes, &s.bom)) return *e;
  s.text = bytes;
  s.digested = withDigest;

  std::vector<std::uint8_t> pool;  // one record's bytes at a time
  pool.reserve(300);
  auto kept = std::make_shared<std::vector<std::uint8_t>>();
  std::vector<std::size_t> keptAt;  // where each covering record's data starts in `kept`

  // Pieces that go up in address without overlapping cannot conflict, and the region's bytes are
  // all the memory a caller needs; anything else is read again by the exact rule.
  bool ascending = true;
  std::uint64_t reached = 0;
  std::vector<Piece> region, pieces;
  std::vector<std::uint8_t> regionData;
  regionData.reserve(kRegionEnd - kRegionStart);  // ascending pieces give each byte once

  std::string_view lastEnding;
  auto onLine = [&](const Record* rec, std::size_t begin, std::size_t length,
                    const TextLine& line) {
    if (rec && rec->type == kEndOfFile) {
      s.end = PlacedRecord{*rec, begin, length, line.ending};
      s.endingStyle = !line.ending.empty()  ? line.ending
                      : !lastEnding.empty() ? lastEnding
                                            : std::string_view("\r\n");
      return;
    }
    if (!line.ending.empty()) lastEnding = line.ending;
    if (!rec) return;
    pieces.clear();
    addPieces(*rec, pieces);
    bool covers = false;
    for (const Piece& p : pieces) {
      const std::uint32_t a = std::uint32_t(p.start);
      const std::uint8_t* d = p.data;
      if (a < reached) ascending = false;
      reached = p.start + p.size;
      if (!touchesRegion(a, p.size)) {
        if (withDigest) s.outside.add(a, d, p.size);
        continue;
      }
      covers = true;
      const std::uint32_t from = std::max(a, kRegionStart);
      const std::uint32_t to = std::uint32_t(std::min<std::uint64_t>(reached, kRegionEnd));
      if (withDigest) {
        s.outside.add(a, d, from - a);
        s.outside.add(to, d + (to - a), std::size_t(reached - to));
      }
      s.regionBytesGiven += to - from;
      if (ascending) {
        const std::size_t at = regionData.size();
        regionData.insert(regionData.end(), d + (from - a), d + (to - a));
        region.push_back({from, to - from, p.line, regionData.data() + at});
      }
    }
    if (covers) {
      keptAt.push_back(kept->size());
      kept->insert(kept->end(), rec->data.begin(), rec->data.end());
      s.covering.push_back(PlacedRecord{*rec, begin, length, line.ending});
    }
  };
  if (auto e = eachRecord(bytes, pool, false, onLine)) return *e;

  for (std::size_t c = 0; c < s.covering.size(); ++c)
    s.covering[c].record.data =
        std::span<const std::uint8_t>(kept->data() + keptAt[c], s.covering[c].record.data.size());
  if (s.end) s.end->record.data = {};
  s.recordBytes = std::move(kept);

  if (ascending) {
    s.memory = std::move(memoryOf(std::move(region))).value();
  } else {
    auto full = everyByte(bytes);
    if (full)
      s.memory = std::move(full).value();
    else
      s.conflict = full.error();
  }
  return s;
}

// Needs runs in ascending order without overlap. The search finds the first run that starts after
// `a`, so only the one before it can hold the address. With runs of 4 bytes at 0x10 and 0x20,
// address 0x12 is byte 2 of the first, and 0x14 lies in the gap and gives nothing.
std::optional<std::uint8_t> Memory::at(std::uint32_t a) const {
  auto it = std::upper_bound(runs.begin(), runs.end(), a,
                             [](std::uint32_t x, const ByteRun& r) { return x < r.start; });
  if (it == runs.begin()) return std::nullopt;
  --it;
  if (a - it->start >= it->bytes.size()) return std::nullopt;
  return it->bytes[a - it->start];
}

// Zero means that no line is known: the address has no data, or its line was not kept because it
// lies outside the region.
int Memory::lineOf(std::uint32_t a) const {
  auto it = std::upper_bound(sources.begin(), sources.end(), a,
                             [](std::uint32_t x, const SourceSpan& s) { return x < s.start; });
  if (it == sources.begin()) return 0;
  --it;
  return a - it->start < it->size ? it->line : 0;
}

std::size_t Memory::size() const {
  std::size_t n = 0;
  for (const ByteRun& r : runs) n += r.bytes.size();
  return n;
}

// The EEPROM bytes of a parsed file, so that a caller that has parsed it does not parse it again.
static Result<EepromRead> eepromOf(const Memory* memory) {
  // All gaps are gathered first, so that one error names them together. Once this check has
  // passed, the look-ups below can be dereferenced without a test.
  std::vector<std::uint32_t> missing;
  for (std::uint32_t a = kRegionStart; a < kRegionEnd; ++a)
    if (!memory->at(a)) missing.push_back(a);
  if (!missing.empty())
    return Error{"the EEPROM records are incomplete: no data for " + rangesText(missing) +
                 " (the EEPROM lies at " + hexAddress(kRegionStart) + "-" +
                 hexAddress(kRegionEnd - 1) + ")"};

  EepromRead read;
  for (std::size_t n = 0; n < kEepromSize; ++n) {
    // Each EEPROM byte takes a word of two addresses, the low byte first: image byte 5 is at
    // offset 10 from the region's start, and offset 11 must hold 00.
    const std::uint32_t low = kRegionStart + 2 * std::uint32_t(n);
    const std::uint8_t hi = *memory->at(low + 1);
    if (hi != 0)
      return Error{"address " + hexAddress(low + 1) + " holds " + hexByte(hi) +
                       ": the high byte of an EEPROM word must be 00",
                   memory->lineOf(low + 1)};
    read.image[n] = *memory->at(low);
    read.lines[n] = memory->lineOf(low);
  }
  return read;
}

static Result<EepromRead> eepromOf(const Result<FileScan>& scan) {
  if (!scan) return scan.error();
  // Must come before the memory is used, because a scan with a conflict has none filled in.
  if (scan->conflict) return *scan->conflict;
  return eepromOf(&scan->memory);
}

Result<EepromRead> readEeprom(std::string_view fileBytes) { return eepromOf(scanFile(fileBytes)); }

static Result<TimerSettings> decodeRead(const Result<EepromRead>& read) {
  if (!read) return read.error();
  return decodeImage(read->image, &read->lines);
}

Result<TimerSettings> decodeFile(std::string_view fileBytes) {
  return decodeRead(readEeprom(fileBytes));
}

// Has three outcomes: an error, an empty result for a file that gives no byte in the EEPROM
// region, or the settings. A region that is only partly given is an error, not an absence.
Result<std::optional<TimerSettings>> decodeFileIfAny(const Result<FileScan>& scan) {
  if (!scan) return scan.error();
  if (scan->conflict) return *scan->conflict;
  if (scan->regionBytesGiven == 0) return std::optional<TimerSettings>();
  auto settings = decodeRead(eepromOf(&scan->memory));
  if (!settings) return settings.error();
  return std::optional<TimerSettings>(*settings);
}

Result<std::optional<TimerSettings>> decodeFileIfAny(std::string_view fileBytes) {
  return decodeFileIfAny(scanFile(fileBytes));
}

// Gives the line without an ending. The data must not exceed 255 bytes, since the count is written
// as a single byte. Type 1 with offset 0 and no data gives ":00000001FF".
std::string formatRecord(std::uint8_t type, std::uint16_t offset,
                         std::span<const std::uint8_t> data) {
  std::string line = ":";
  unsigned sum = unsigned(data.size()) + (offset >> 8) + (offset & 0xFF) + type;
  line += hexByte(unsigned(data.size()));
  line += hexByte(offset >> 8) + hexByte(offset & 0xFF);
  line += hexByte(type);
  for (std::uint8_t b : data) {
    line += hexByte(b);
    sum += b;
  }
  line += hexByte((0x100 - (sum & 0xFF)) & 0xFF);
  return line;
}

std::vector<std::string> eepromRecords(const EepromImage& image) {
  std::vector<std::string> lines;
  for (int r = 0; r < kRecordCount; ++r) {
    std::uint8_t data[kRecordBytes] = {};
    // The array starts zeroed, which supplies the high bytes. The step of 8 in the image must
    // equal kRecordBytes / 2, or bytes would be skipped or repeated.
    for (int j = 0; j < kRecordBytes / 2; ++j) data[2 * j] = image[8 * r + j];
    // No extended address record is written, so the region has to lie within the first 64 KiB for
    // the 16-bit offset to hold its address.
    lines.push_back(formatRecord(kData, std::uint16_t(kRegionStart + kRecordBytes * r), data));
  }
  return lines;
}

}  // namespace tc::firmware
