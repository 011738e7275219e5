// Carets and selections: the models count them in bytes of UTF-8, the toolkits in UTF-16 code
// units. An offset inside a character counts the whole character.
#pragma once

#include <string_view>

namespace tc {

// The UTF-16 units before byte `bytes` of `utf8` (clamped to the text).
int utf16Offset(std::string_view utf8, int bytes);
// The UTF-8 bytes before UTF-16 unit `units` of the same text (clamped to it).
int utf8Offset(std::string_view utf8, int units);

}  // namespace tc
