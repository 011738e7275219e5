// The reader's and the patcher's errors in Russian, for the window. The command line keeps the
// English texts; the window shows these.
#pragma once

#include <string>
#include <string_view>

#include "firmware/result.h"

namespace tc::firmware {

// The message in Russian; a phrase without a translation stays as it is, so nothing is lost.
std::string russianMessage(std::string_view english);

// The message with its line in front: "строка 7: неверная контрольная сумма ...".
std::string russianText(const Error& error);

}  // namespace tc::firmware
