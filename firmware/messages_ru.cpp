/*
 * Turns the English messages of firmware errors into Russian by running an ordered table of
 * regular-expression substitutions over the text. Each substitution works on what the previous one
 * left, so a long message is translated piece by piece and can be half Russian on the way. Wording
 * that no pattern matches passes through in English, without an error. The table is built on first
 * use and only read afterwards. A caller with a whole Error gets its line number put in front of
 * the translated message.
 */
#include "firmware/messages_ru.h"

#include <regex>
#include <utility>
#include <vector>

namespace tc::firmware {
namespace {

// One substitution rule. It replaces only the stretch its pattern matches, so the words around
// that stretch and the captured parts remain for later rules.
struct Phrase {
  // Matches case-sensitively and anywhere in the text, so a change to the wording of an English
  // message must be repeated here or that message stays untranslated.
  std::regex english;
  // The captures may come in a different order than in the English: the conflicting-byte phrase
  // puts $4, the line, before $3. A literal dollar sign would have to be written $$.
  const char* russian;  // with $1, $2, ... for the captured parts
};

// Applied in order to the whole text, so that nested messages ("the patched file: line 3: ...")
// and the pieces inside a message (a byte range, an interval's name) are translated too. The
// whole messages come first, their inner pieces after.
const std::vector<Phrase>& phrases() {
  // A function-local static is initialised once, even with concurrent first callers, so the cost
  // of compiling the expressions is not paid per message. A malformed pattern throws
  // std::regex_error from the first call, not at program start.
  static const std::vector<Phrase> table = [] {
    // Some patterns begin in Russian because they match the output of an earlier rule. "the record
    // holds a tab at column 5, not a hexadecimal digit" first becomes "в записи a tab в столбце 5
    // — ...", and only then does the rule for "в записи a tab" apply. Moving such a rule above its
    // source, or rewording that source's Russian, leaves the English piece in place.
    const std::pair<const char*, const char*> pairs[] = {
        // Reading the file.
        {R"(the file is UTF-16 text; save it as UTF-8 or Windows-1251)",
         "файл в кодировке UTF-16; сохраните его в UTF-8 или Windows-1251"},
        {R"(the record does not start at the beginning of the line)",
         "запись начинается не с начала строки"},
        {R"(the file holds no Intel HEX records)", "в файле нет ни одной записи Intel HEX"},
        {R"(the record holds (.+?) at column (\d+), not a hexadecimal digit)",
         "в записи $1 в столбце $2 — это не шестнадцатеричная цифра"},
        {R"(в записи a space)", "в записи пробел"},
        {R"(в записи a tab)", "в записи табуляция"},
        {R"(в записи a carriage return)", "в записи возврат каретки"},
        {R"(в записи the byte ([0-9A-F]{2}))", "в записи байт $1"},
        {R"(в записи ('.'))", "в записи символ $1"},
        {R"(the record has an odd number of hexadecimal digits \((\d+)\))",
         "в записи нечётное число шестнадцатеричных цифр ($1)"},
        {R"(the record is too short: (\d+) bytes, at least 5 are needed \(count, address, type, checksum\))",
         "запись слишком короткая: байтов в ней $1, а нужно не меньше 5 (длина, адрес, тип, "
         "контрольная сумма)"},
        {R"(the record's byte count is ([0-9A-F]{2}) \((\d+) bytes\) but it holds (\d+))",
         "длина записи $1 ($2 байт), а данных в ней $3 байт"},
        {R"(bad checksum ([0-9A-F]{2}), the record's bytes need ([0-9A-F]{2}))",
         "неверная контрольная сумма $1, для байтов записи нужна $2"},
        {R"(an end-of-file record \(type ([0-9A-F]{2})\) must hold (\d+) data bytes, this one holds (\d+))",
         "запись конца файла (тип $1) должна содержать $2 байт данных, а в этой $3"},
        {R"(an extended address record \(type ([0-9A-F]{2})\) must hold (\d+) data bytes, this one holds (\d+))",
         "запись расширенного адреса (тип $1) должна содержать $2 байт данных, а в этой $3"},
        {R"(a start address record \(type ([0-9A-F]{2})\) must hold (\d+) data bytes, this one holds (\d+))",
         "запись начального адреса (тип $1) должна содержать $2 байт данных, а в этой $3"},
        {R"(an extended address record \(type ([0-9A-F]{2})\) must have the address field 0000, this one has ([0-9A-F]{4}))",
         "в записи расширенного адреса (тип $1) поле адреса должно быть 0000, а в этой $2"},
        {R"(a start address record \(type ([0-9A-F]{2})\) must have the address field 0000, this one has ([0-9A-F]{4}))",
         "в записи начального адреса (тип $1) поле адреса должно быть 0000, а в этой $2"},
        {R"(unknown record type ([0-9A-F]{2}))", "неизвестный тип записи $1"},
        {R"(address (0x[0-9A-F]+) holds ([0-9A-F]{2}) here but ([0-9A-F]{2}) on line (\d+))",
         "по адресу $1 здесь байт $2, а в строке $4 — байт $3"},
        {R"(the EEPROM records are incomplete: no data for (.+?) \(the EEPROM lies at (\S+)\))",
         "записи EEPROM неполные: нет данных по адресам $1 (EEPROM занимает $2)"},
        {R"(address (0x[0-9A-F]+) holds ([0-9A-F]{2}): the high byte of an EEPROM word must be 00)",
         "по адресу $1 байт $2, а старший байт слова EEPROM должен быть 00"},
        // Values out of range.
        {R"((.+?) \((EEPROM bytes? [\d-]+)\) is ([0-9A-F]{4}) = (\d+) minutes, past 23:59 \(059F = 1439\))",
         "$1 ($2) — $3 = $4 мин, позже 23:59 (059F = 1439)"},
        {R"(correction word \((.+?)\) is ([0-9A-F]{4}), which means (-?\d+) steps; the correction lies between -99 \(8063\) and 999 \(7C19\))",
         "слово коррекции ($1) — $2, то есть $3 шагов; коррекция лежит в пределах от -99 (8063) "
         "до 999 (7C19)"},
        {R"(filler (EEPROM byte \d+) is ([0-9A-F]{2}), expected FF)",
         "заполнитель ($1) — $2, а должен быть FF"},
        {R"(interval (\d) switch-on time)", "время включения интервала $1"},
        {R"(interval (\d) switch-off time)", "время выключения интервала $1"},
        {R"(time at reset)", "время при сбросе"},
        {R"(EEPROM bytes (\d+)-(\d+))", "байты EEPROM $1-$2"},
        {R"(EEPROM byte (\d+))", "байт EEPROM $1"},
        // Patching and its check.
        {R"(internal check failed, nothing produced: )",
         "внутренняя проверка не пройдена, ничего не записано: "},
        {R"(the patched file is wrong: )", "записанный файл неверен: "},
        {R"(address (0x[0-9A-F]+) should hold ([0-9A-F]{2}) but holds nothing)",
         "по адресу $1 должен быть байт $2, а там ничего нет"},
        {R"(address (0x[0-9A-F]+) holds ([0-9A-F]{2}) but should hold nothing)",
         "по адресу $1 байт $2, а там ничего не должно быть"},
        {R"(address (0x[0-9A-F]+) holds ([0-9A-F]{2}) but should hold ([0-9A-F]{2}))",
         "по адресу $1 байт $2, а должен быть $3"},
        {R"((?:the original file|the patched file|the file) has no end-of-file record)",
         "в файле нет записи конца файла"},
        {R"(the original file: )", "исходный файл: "},
        {R"(the patched file: )", "записанный файл: "},
        {R"(the file does not read back as written)", "файл читается не так, как был записан"},
        {R"(\bline (\d+): )", "строка $1: "},
    };
    std::vector<Phrase> t;
    // Keeps the order of the pairs, which is the order of application. Storing bare pointers is
    // enough, since string literals outlive this local array.
    for (const auto& [english, russian] : pairs) t.push_back({std::regex(english), russian});
    return t;
  }();
  return table;
}

}  // namespace

// Works on any message text, with or without a nested prefix, and returns a new string. An empty
// text stays empty.
std::string russianMessage(std::string_view english) {
  std::string text(english);
  for (const Phrase& p : phrases()) text = std::regex_replace(text, p.english, p.russian);
  return text;
}

// Takes the line from the Error's own field, while a line number written inside the message is
// handled by the table.
std::string russianText(const Error& error) {
  const std::string message = russianMessage(error.message);
  return error.line > 0 ? "строка " + std::to_string(error.line) + ": " + message : message;
}

}  // namespace tc::firmware
