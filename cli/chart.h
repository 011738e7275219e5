// timercalc-cli chart: the day of the eight intervals in the terminal, or as an SVG picture.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/options.h"

namespace tc::cli {

class ChartCommand {
 public:
  // Adds the subcommand "chart" to `app`.
  explicit ChartCommand(CLI::App& app);
  bool parsed() const { return command_->parsed(); }
  // Runs it once parsed; gives the exit code, with any message already on standard error.
  int run() const;

 private:
  CLI::App* command_;
  SettingsArgs settings_;
  std::string file_, svg_, now_;
  bool ascii_ = false;
};

}  // namespace tc::cli
