// One table of shortcuts for the window commands, pressed in each window of every front end: the
// headless table, the Qt windows, the Windows windows and the page (tests/web/page_test.py reads
// these rows as they stand here, so each keeps to one line of three strings).
//
// A row: the window ("main" or "chart"), the keys as Shortcut::text() writes them, and the
// command's name that they run there ("" for none). The main window's keys go to a check box:
// a text box keeps its own menu keys.
#pragma once

#include <ostream>

namespace tc::commandkeys {

struct Row {
  const char* window;
  const char* keys;
  const char* command;
};

inline constexpr Row kRows[] = {
    {"main", "Ctrl+O", "open-settings"},
    {"main", "Ctrl+Shift+S", "write-firmware"},
    {"main", "Ctrl+G", "day-chart"},
    {"main", "F1", "manual"},
    {"main", "Shift+F10", "context-menu"},
    {"main", "Menu", "context-menu"},
    {"main", "Ctrl+Alt+O", ""},
    {"main", "Ctrl+Shift+G", ""},
    {"chart", "Ctrl+O", "open-settings"},
    {"chart", "Ctrl+Shift+S", "write-firmware"},
    {"chart", "Ctrl+G", "day-chart"},
    {"chart", "F1", "manual"},
    {"chart", "Shift+F10", ""},
    {"chart", "Ctrl+Alt+O", ""},
};

// Rows name themselves in test reports.
inline void PrintTo(const Row& row, std::ostream* out) {
  *out << row.window << " " << row.keys << " -> \"" << row.command << "\"";
}

}  // namespace tc::commandkeys
