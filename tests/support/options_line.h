// The settings options on one line, split at blanks and read as a command reads them: through
// the command line's option table, then its one settings parser.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace tc::cli {

inline Result<TimerSettings> parseOptionsLine(std::string_view line) {
  std::vector<std::string> args;
  for (std::size_t pos = 0;;) {
    pos = line.find_first_not_of(" \t\r\n", pos);
    if (pos == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t\r\n", pos);
    if (end == std::string_view::npos) end = line.size();
    args.emplace_back(line.substr(pos, end - pos));
    pos = end;
  }
  CLI::App app;
  SettingsArgs given;
  addSettingsOptions(app, given, {"", "", "", "", ""});
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // the parser's order
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return firmware::Error{e.what()};
  }
  return parseSettings(given);
}

}  // namespace tc::cli
