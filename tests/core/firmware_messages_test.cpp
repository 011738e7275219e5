// The reader's and the patcher's errors as the window shows them: in Russian, the line in front.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "firmware/intel_hex.h"
#include "firmware/messages_ru.h"
#include "firmware/patch.h"
#include "tests/support/hex_oracle.h"

namespace tc::firmware {
namespace {

// Index 0 is the text line, 1-6 the data records and 7 the end record; the tests below address
// lines by these positions.
std::vector<std::string> savedLines() {
  std::ifstream in(std::string(TIMERCALC_TEST_DATA) + "/firmware/saved_utf8.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// A saved file whose EEPROM byte `at` holds `value` (checksum right).
std::string withEepromByte(std::size_t at, std::uint8_t value) {
  std::vector<std::string> lines = savedLines();
  auto read = readEeprom(joined(lines));
  EXPECT_TRUE(read);
  // Only the one byte changes. Rebuilding the records gives them matching checksums, so reading
  // succeeds and the complaint has to come from decoding the value.
  EepromImage image = read->image;
  image[at] = value;
  const std::vector<std::string> records = eepromRecords(image);
  // Six records replace six lines, which leaves the text line and the end record in place.
  std::copy(records.begin(), records.end(), lines.begin() + 1);
  return joined(lines);
}

// Latin words left over mean a phrase went untranslated.
std::vector<std::string> englishWords(const std::string& text) {
  // Cyrillic letters are outside A-Z, and short pieces such as 9F or the x in 0x4200 are under
  // three letters. A hex value like FFFF would count as a word, so new cases should avoid three
  // hex letters in a row.
  static const std::regex word("[A-Za-z]{3,}");
  std::vector<std::string> left;
  for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
    const std::string w = it->str();
    // Names that stay in Latin letters in the Russian text too. A new one has to be added here, or
    // the tests will take it for a missed phrase.
    if (w != "EEPROM" && w != "Intel" && w != "HEX" && w != "UTF" && w != "Windows")
      left.push_back(w);
  }
  return left;
}

TEST(RussianMessagesTest, EveryReadingAndDecodingErrorIsTranslated) {
  // Replaces a line, counted from 1, so the numbers of the others stay as they were.
  auto spoil = [](int line, const std::string& text) {
    std::vector<std::string> l = savedLines();
    l[size_t(line - 1)] = text;
    return joined(l);
  };
  // Puts the text in front of the given line and moves the rest down: insert(8, ...) lands just
  // before the end record, after all the data.
  auto insert = [](int line, const std::string& text) {
    std::vector<std::string> l = savedLines();
    l.insert(l.begin() + (line - 1), text);
    return joined(l);
  };
  // The record at 0x4210 with sixteen zero bytes and checksum 9E, 43 characters long. That is why
  // a blank added to it is reported in column 44.
  const std::string rec3 = savedLines()[2];
  const struct {
    const char* what;
    // withEepromByte changes half of a two-byte value and keeps the other half. The saved
    // correction -1 is 8001, so 67 in byte 44 makes 8067, which reads as -103.
    std::string file;
    const char* says;
  } cases[] = {
      {"checksum", spoil(3, rec3.substr(0, rec3.size() - 1) + "F"),
       "строка 3: неверная контрольная сумма 9F, для байтов записи нужна 9E"},
      {"odd digits", spoil(3, rec3.substr(0, rec3.size() - 1)), "нечётное число"},
      {"byte count", spoil(3, ":11" + rec3.substr(3)), "длина записи 11 (17 байт)"},
      {"a letter", spoil(3, rec3.substr(0, 10) + "g" + rec3.substr(11)), "символ 'g' в столбце 11"},
      {"a space", spoil(3, rec3 + " "), "в записи пробел в столбце 44"},
      {"a tab", spoil(3, rec3 + "\t"), "табуляция"},
      {"a byte", spoil(3, rec3 + "\x01"), "в записи байт 01"},
      {"too short", spoil(3, ":0000"), "слишком короткая"},
      {"unknown type", insert(2, ":00000006FA"), "строка 2: неизвестный тип записи 06"},
      {"end record size", insert(2, ":0100000100FE"), "запись конца файла (тип 01)"},
      {"extended address size", insert(2, ":0100000400FB"), "запись расширенного адреса"},
      {"start address size", insert(2, ":0100000300FC"), "запись начального адреса"},
      {"start address field", insert(2, ":0442000362A88F45D9"),
       "строка 2: в записи начального адреса (тип 03) поле адреса должно быть 0000, а в этой 4200"},
      {"extended address field", insert(2, ":020001040000F9"),
       "в записи расширенного адреса (тип 04) поле адреса"},
      {"behind blanks", spoil(3, "  " + rec3), "не с начала строки"},
      {"high byte", spoil(6, ":10424000000000000A010000000000000000FF0064"),
       "по адресу 0x4245 байт 01, а старший байт"},
      {"missing", spoil(7, "text"), "нет данных по адресам 0x4250-0x425F"},
      {"conflict", insert(8, formatRecord(kData, 0x4210, std::vector<std::uint8_t>{2, 0})),
       "по адресу 0x4210 здесь байт 02, а в строке 3 — байт 00"},
      {"switch-on time", withEepromByte(0, 0x06), "время включения интервала 1 (байты EEPROM 0-1)"},
      {"switch-off time", withEepromByte(30, 0x07),
       "время выключения интервала 8 (байты EEPROM 30-31)"},
      {"time at reset", withEepromByte(41, 0x09), "время при сбросе"},
      {"correction", withEepromByte(44, 0x67), "то есть -103 шагов"},
      {"filler", withEepromByte(46, 0x00), "заполнитель (байт EEPROM 46) — 00"},
      {"no records", "Просто текст\n", "нет ни одной записи Intel HEX"},
      {"UTF-16", std::string("\xFF\xFE:\0", 4), "UTF-16"},
  };
  for (const auto& c : cases) {
    auto s = decodeFile(c.file);
    ASSERT_FALSE(s) << c.what;
    const std::string text = russianText(s.error());
    EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
    // Comparing with an empty list makes a failure print the words that were left over.
    EXPECT_EQ(englishWords(text), std::vector<std::string>{}) << c.what << ": " << text;
    if (s.error().line > 0) {
      EXPECT_EQ(text.rfind("строка " + std::to_string(s.error().line) + ": ", 0), 0u) << text;
    }
  }
}

TEST(RussianMessagesTest, PatchingAndItsCheckAreTranslated) {
  const std::string saved = joined(savedLines());
  std::vector<std::string> records = savedLines();
  // The saved file's own six data records, so patching with them asks for no change of content.
  records = std::vector<std::string>(records.begin() + 1, records.begin() + 7);

  std::string noEnd = saved;
  // Erasing from a position without a length removes everything to the end of the text, and the
  // data records before it stay whole.
  noEnd.erase(noEnd.find(":00000001FF"));
  auto patched = patchFirmware(noEnd, records);
  ASSERT_FALSE(patched);
  EXPECT_EQ(russianText(patched.error()), "в файле нет записи конца файла (:00000001FF)");

  // The check of a written file, as the writer reports it.
  const std::string more = saved.substr(0, saved.find(":0000")) + ":020010001234A8\n:00000001FF\n";
  // Cut before the last data record and closed with an end record, so it is a readable file that
  // lacks 0x4250-0x425F. The one above has two extra bytes at 0x0010 instead.
  const std::string fewer = saved.substr(0, saved.find(":10425000")) + ":00000001FF\n";
  std::string other = saved;
  // 43 characters are exactly one 16-byte record without its line end, so the new record takes the
  // old one's place.
  other.replace(other.find(":10423000"), 43,
                formatRecord(kData, 0x4230, std::vector<std::uint8_t>(16, 0x01)));
  for (const std::string& written : {more, fewer, other}) {
    // An error is the expected result here: it is an optional value, empty when the written file
    // passes.
    auto error = verifyPatch(saved, written, records);
    ASSERT_TRUE(error);
    const std::string text = russianMessage(error->text());
    // rfind from position 0 can match at the very start and nowhere else, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind("записанный файл неверен: по адресу 0x", 0), 0u) << text;
    EXPECT_EQ(englishWords(text), std::vector<std::string>{}) << text;
  }
  // The front part is Russian already and must come through unchanged, while the English reason
  // behind it is translated.
  EXPECT_EQ(russianMessage("записанный файл не прошёл проверку: the file does not read back as "
                           "written"),
            "записанный файл не прошёл проверку: файл читается не так, как был записан");
  // An unknown phrase is kept rather than lost.
  EXPECT_EQ(russianMessage("something new"), "something new");
}

}  // namespace
}  // namespace tc::firmware
