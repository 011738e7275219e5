#include "firmware/intel_hex.h"

#include <cstdio>

namespace tc::firmware {
namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string shownChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
  if (c == ' ') return "a space";
  if (c == '\t') return "a tab";
  if (c == '\r') return "a carriage return";
  return "the byte " + hexByte(u);
}

std::vector<TextLine> splitLines(std::string_view text) {
  std::vector<TextLine> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back({std::string(text.substr(pos)), ""});
      break;
    }
    std::string_view content = text.substr(pos, nl - pos);
    if (!content.empty() && content.back() == '\r') {
      content.remove_suffix(1);
      lines.push_back({std::string(content), "\r\n"});
    } else {
      lines.push_back({std::string(content), "\n"});
    }
    pos = nl + 1;
  }
  return lines;
}

// Checks one record line (it starts with ':') and decodes its fields.
Result<Record> parseRecord(const std::string& content, std::size_t lineIndex) {
  const int line = int(lineIndex) + 1;
  auto fail = [line](std::string message) { return Error{std::move(message), line}; };

  for (std::size_t i = 1; i < content.size(); ++i)
    if (digitValue(content[i]) < 0)
      return fail("the record holds " + shownChar(content[i]) + " at column " +
                  std::to_string(i + 1) + ", not a hexadecimal digit");
  const std::size_t digits = content.size() - 1;
  if (digits % 2 != 0)
    return fail("the record has an odd number of hexadecimal digits (" + std::to_string(digits) +
                ")");
  std::vector<std::uint8_t> b(digits / 2);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>(digitValue(content[1 + 2 * i]) * 16 +
                                     digitValue(content[2 + 2 * i]));
  if (b.size() < 5)
    return fail("the record is too short: " + std::to_string(b.size()) +
                " bytes, at least 5 are needed (count, address, type, checksum)");
  const std::size_t held = b.size() - 5;
  if (b[0] != held)
    return fail("the record's byte count is " + hexByte(b[0]) + " (" + std::to_string(b[0]) +
                " bytes) but it holds " + std::to_string(held));
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < b.size(); ++i) sum += b[i];
  const unsigned expected = (0x100 - (sum & 0xFF)) & 0xFF;
  if (b.back() != expected)
    return fail("bad checksum " + hexByte(b.back()) + ", the record's bytes need " +
                hexByte(expected));

  Record r;
  r.lineIndex = lineIndex;
  r.type = b[3];
  r.offset = static_cast<std::uint16_t>(b[1] << 8 | b[2]);
  r.data.assign(b.begin() + 4, b.end() - 1);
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
  return r;
}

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
  if (segmented) return base + ((offset + i) & 0xFFFFu);
  return base + offset + std::uint32_t(i);
}

Result<HexFile> parseHex(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return Error{"the file is UTF-16 text; save it as UTF-8 or Windows-1251"};
  HexFile f;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    f.bom = bytes.substr(0, 3);
    bytes.remove_prefix(3);
  }
  f.lines = splitLines(bytes);

  std::uint32_t base = 0;
  bool segmented = false;
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    const std::string& content = f.lines[i].content;
    if (content.empty()) continue;
    if (content[0] != ':') {
      // A record behind blanks would be skipped silently; say so instead.
      const std::size_t first = content.find_first_not_of(" \t");
      if (first != std::string::npos && content[first] == ':')
        return Error{"the record does not start at the beginning of the line", int(i) + 1};
      continue;
    }
    auto r = parseRecord(content, i);
    if (!r) return r.error();
    Record rec = std::move(r).value();
    rec.base = base;
    rec.segmented = segmented;
    if (rec.type == kExtendedSegment) {
      base = std::uint32_t(rec.data[0] << 8 | rec.data[1]) * 16;
      segmented = true;
    } else if (rec.type == kExtendedLinear) {
      base = std::uint32_t(rec.data[0] << 8 | rec.data[1]) << 16;
      segmented = false;
    }
    f.records.push_back(std::move(rec));
    if (f.records.back().type == kEndOfFile) {
      f.endRecord = f.records.size() - 1;
      break;
    }
  }
  if (f.records.empty()) return Error{"the file holds no Intel HEX records"};
  return f;
}

Result<Memory> loadMemory(const HexFile& file) {
  Memory memory;
  for (const Record& r : file.records) {
    if (r.type != kData) continue;
    for (std::size_t i = 0; i < r.data.size(); ++i) {
      const std::uint32_t a = r.addressOf(i);
      auto [it, fresh] = memory.try_emplace(a, SourcedByte{r.data[i], r.line()});
      if (!fresh && it->second.value != r.data[i])
        return Error{"address " + hexAddress(a) + " holds " + hexByte(r.data[i]) + " here but " +
                         hexByte(it->second.value) + " on line " + std::to_string(it->second.line),
                     r.line()};
    }
  }
  return memory;
}

AddressMap valuesOf(const Memory& memory) {
  AddressMap values;
  for (const auto& [a, b] : memory) values.emplace_hint(values.end(), a, b.value);
  return values;
}

Result<EepromRead> readEeprom(std::string_view fileBytes) {
  auto file = parseHex(fileBytes);
  if (!file) return file.error();
  auto memory = loadMemory(*file);
  if (!memory) return memory.error();

  std::vector<std::uint32_t> missing;
  for (std::uint32_t a = kRegionStart; a < kRegionEnd; ++a)
    if (!memory->count(a)) missing.push_back(a);
  if (!missing.empty())
    return Error{"the EEPROM records are incomplete: no data for " + rangesText(missing) +
                 " (the EEPROM lies at " + hexAddress(kRegionStart) + "-" +
                 hexAddress(kRegionEnd - 1) + ")"};

  EepromRead read;
  for (std::size_t n = 0; n < kEepromSize; ++n) {
    const std::uint32_t low = kRegionStart + 2 * std::uint32_t(n);
    const SourcedByte& lo = memory->at(low);
    const SourcedByte& hi = memory->at(low + 1);
    if (hi.value != 0)
      return Error{"address " + hexAddress(low + 1) + " holds " + hexByte(hi.value) +
                       ": the high byte of an EEPROM word must be 00",
                   hi.line};
    read.image[n] = lo.value;
    read.lines[n] = lo.line;
  }
  return read;
}

Result<TimerSettings> decodeFile(std::string_view fileBytes) {
  auto read = readEeprom(fileBytes);
  if (!read) return read.error();
  return decodeImage(read->image, &read->lines);
}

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
    for (int j = 0; j < kRecordBytes / 2; ++j) data[2 * j] = image[8 * r + j];
    lines.push_back(formatRecord(kData, std::uint16_t(kRegionStart + kRecordBytes * r), data));
  }
  return lines;
}

}  // namespace tc::firmware
