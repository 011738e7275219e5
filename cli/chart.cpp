/*
 * Adds the chart subcommand to the command line and, once the arguments are parsed, draws one day
 * of interval settings. The settings come either from a file or from options, then pass through a
 * headless calculator whose form supplies the day to draw. That day ends up as an SVG picture in a
 * file or on standard output, or as text fitted to the terminal's width and character set. Any
 * failure puts one message on standard error and gives exit code 2.
 */
#include "cli/chart.h"

#include <iostream>
#include <optional>

#include "app/day_chart_feed.h"
#include "app/headless.h"
#include "firmware/intel_hex.h"
#include "intervals/day_chart.h"
#include "save/file_io.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#endif

namespace tc::cli {
namespace {

constexpr int kFailed = 2;
constexpr int kSvgWidth = 960, kSvgHeight = 360;

int fail(const std::string& message) {
  std::cerr << "timercalc-cli: " << message << "\n";
  return kFailed;
}

// Whether block characters and Russian words reach the reader intact.
bool utf8Output() {
#ifdef _WIN32
  return true;  // the console is switched to UTF-8 for the run; files get UTF-8 as on Linux
#else
  // A later setlocale call may overwrite the string behind this pointer, so the name is copied
  // before the locale changes.
  const char* old = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = old ? old : "C";
  bool utf8 = false;
  // The empty name selects the locale of the user's environment. When that fails, utf8 stays false
  // and the chart falls back to ASCII.
  if (std::setlocale(LC_CTYPE, "")) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
#endif
}

// The width of the terminal standard output goes to; else $COLUMNS; else 80.
int terminalColumns() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info;
  // The window's edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
  winsize ws{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
    return ws.ws_col;
#endif
  if (const char* columns = std::getenv("COLUMNS")) {
    const std::string s = columns;
    // Digits only and at most five of them keep std::stoi from throwing: "120" gives 120, while
    // "-5" and "123456" fall through to 80.
    if (!s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos)
      return std::stoi(s);
  }
  return 80;
}

}  // namespace

// The parser keeps references to the members bound here and fills them during parsing, so this
// object must stay in place until then.
ChartCommand::ChartCommand(CLI::App& app) {
#ifdef _WIN32
  command_ = app.add_subcommand(
      "chart", "Draw the day of the eight intervals: one line each in the console, or --svg FILE");
#else
  command_ = app.add_subcommand(
      "chart", "Draw the day of the eight intervals: one line each in the terminal, or --svg FILE");
#endif
  command_->add_option("FILE", file_,
                       "A saved file or a whole firmware HEX file to chart instead of settings "
                       "options; - for standard input");
  addSettingsOptions(*command_, settings_,
                     {"Interval K switches on and off at these times",
                      "Tick interval K's pulse box, a pulse of S seconds",
                      "Interval K's pulse length, box not ticked", "The time at reset (not drawn)",
                      "Clock correction in steps (not drawn)"});
  command_
      ->add_option("--svg", svg_,
                   "Write the chart as an SVG picture to FILE (- for standard output) instead")
      ->type_name("FILE");
  command_->add_option("--now", now_, "Mark this time of day with a thin grey line in the SVG")
      ->type_name("HH:MM");
#ifdef _WIN32
  // The console is switched to UTF-8 for the run: the choice is the user's alone.
  command_->add_flag("--ascii", ascii_, "Plain ASCII and English words");
#else
  command_->add_flag("--ascii", ascii_,
                     "Plain ASCII and English words (also when standard output is not UTF-8)");
#endif
}

int ChartCommand::run() const {
  namespace fw = tc::firmware;
  if (!file_.empty() && settings_.any())
    return fail("chart: give settings options or FILE, not both");
  // The count tells an empty name from an absent option; without this test, an empty name would
  // print the text chart.
  if (command_->get_option("--svg")->count() > 0 && svg_.empty())
    return fail("--svg: the file name is empty");
  std::optional<int> now;
  // A malformed time fails the text chart too, although only the SVG uses it.
  if (!now_.empty()) {
    auto t = parseTime(now_, "--now");
    if (!t) return fail(t.error().text());
    now = *t * 60;
  }

  fw::TimerSettings settings;
  if (!file_.empty()) {
    tc::FileFailure failure;
    std::optional<std::string> bytes = tc::readInputFile(file_, failure);
    if (!bytes) return fail(failure.english);
    auto decoded = fw::decodeFile(*bytes);
    if (!decoded)
      return fail((file_ == "-" ? std::string("standard input") : file_) + ": " +
                  decoded.error().text());
    settings = *decoded;
  } else {
    auto parsed = parseSettings(settings_);
    if (!parsed) return fail(parsed.error().text());
    settings = *parsed;
  }

  // Drawn from what the window's panels hand on for the records, entered as the window's open
  // command enters them.
  tc::HeadlessCalculator calc;
  calc.setAll(settings);
  const std::optional<tc::Day> drawn = tc::dayOfForm(calc.form());
  // An empty drawn fails on the first pass, which makes the dereference after the loop valid.
  for (int k = 1; k <= fw::kIntervalCount; ++k)
    if (!drawn || (*drawn)[size_t(k - 1)].record != settings.intervals[size_t(k - 1)])
      return fail("internal error: interval " + std::to_string(k) +
                  " does not hold the values entered");
  const tc::Day& day = *drawn;

  if (!svg_.empty()) {
    const std::string svg = tc::dayChartSvg(day, kSvgWidth, kSvgHeight, now);
    if (svg_ == "-") {
      std::cout << svg;
      return 0;
    }
    if (auto failure = tc::writeBytesFile(svg_, svg)) return fail(failure->english);
    return 0;
  }
  tc::DayTextStyle style;
  style.ascii = ascii_ || !utf8Output();
  // Two columns an hour is the narrowest layout, used even when the terminal is too small for it.
  style.columnsPerHour = terminalColumns() >= tc::dayChartTextWidth(4) ? 4 : 2;
  std::cout << tc::dayChartText(day, style);
  return 0;
}

}  // namespace tc::cli
