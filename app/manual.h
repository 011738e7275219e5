// The user's manual that F1 opens in every window: one HTML file, in the default browser on the
// desktop, in a panel of its own on the page.
#pragma once

#include <string>

namespace tc {

// Beside the programs on Windows, in share/doc/timercalc on Linux.
inline constexpr const char* kManualFileName = "Руководство.html";
inline constexpr const char* kManualCaption = "Руководство";

// What the user is told when the manual is not where it was installed, or no program opens it.
inline std::string manualMissingText(const std::string& path) {
  return "Руководство не найдено: нет файла «" + path +
         "».\n\nУстановите калькулятор заново, чтобы вернуть его.";
}
inline std::string manualNotOpenedText(const std::string& path) {
  return "Не удалось открыть руководство «" + path +
         "»: нет программы для просмотра HTML.\n\nОткройте этот файл в браузере.";
}

}  // namespace tc
