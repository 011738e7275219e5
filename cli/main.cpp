// timercalc-cli: the calculator for scripts. Generates the EEPROM lines through the window's own
// network, reads them back out of saved or firmware HEX files, and patches firmware files.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/accessible_names.h"
#include "app/headless.h"
#include "cli/chart.h"
#include "cli/options.h"
#include "firmware/asm_source.h"
#include "firmware/intel_hex.h"
#include "firmware/settings.h"
#include "save/file_io.h"
#include "save/firmware_file.h"

#ifdef _WIN32
#include "cli/windows_console.h"
#endif

namespace {

using tc::firmware::Error;
using tc::firmware::Result;
using tc::firmware::TimerSettings;

constexpr int kFailed = 2;  // any usage error, bad value, bad file or failed write
constexpr const char* kName = "timercalc-cli";

int fail(const std::string& message) {
  std::cerr << kName << ": " << message << "\n";
  return kFailed;
}

// The whole input file, or standard input for "-"; English reasons, since the command line speaks
// to scripts.
Result<std::string> readFile(const std::string& path) {
  tc::FileFailure failure;
  std::optional<std::string> bytes = tc::readInputFile(path, failure);
  if (!bytes) return Error{failure.english};
  return std::move(*bytes);
}

std::string shownName(const std::string& path) { return path == "-" ? "standard input" : path; }

using tc::cli::SettingsArgs;

// What the settings options do without a command and for patch.
constexpr tc::cli::SettingsHelp kSettingsHelp = {
    "Interval K (1 to 8) switches on at the first time and off at the second, "
    "HH:MM 00:00 to 23:59 (8:00 and 08:00 alike); may be repeated",
    "Tick interval K's pulse box with a pulse of S seconds (0 to 255)",
    "Set interval K's pulse length to S seconds (0 to 255), box not ticked",
    "The time at reset, 00:00 to 23:59",
    "Clock correction in steps of 2.6367 s a day, -99 to 999: 12, -5, +7, $ff, 0xA"};

// The six EEPROM records out of the window's eight lines, checked against the settings' own
// encoding: should the two ever disagree, no byte is written rather than a wrong one.
Result<std::vector<std::string>> eepromRecordsOf(const std::vector<std::string>& lines,
                                                 const TimerSettings& settings) {
  auto image = tc::firmware::encodeImage(settings);
  if (!image) return Error{"internal error: " + image.error().text()};
  const std::vector<std::string> expected = tc::firmware::eepromRecords(*image);
  if (lines.size() != 8 ||
      !std::equal(expected.begin(), expected.end(), lines.begin() + 1, lines.begin() + 7))
    return Error{
        "internal error: the calculator's lines disagree with the settings' encoding; "
        "nothing written"};
  return expected;
}

// What is printed instead of the eight lines.
enum class Printed { Lines, Code, Asm };

int generate(const TimerSettings& settings, const std::string& output, Printed printed) {
  // Entered before the start-up computes, so the network computes the lines once.
  tc::HeadlessCalculator calc(settings);
  const std::vector<std::string> lines = calc.lines();
  auto records = eepromRecordsOf(lines, settings);
  if (!records) return fail(records.error().text());
  if (printed == Printed::Code) {
    std::cout << calc.code() << "\n";
    return 0;
  }
  if (printed == Printed::Asm) {
    // The records were just checked against this very encoding.
    std::cout << tc::firmware::asmSource(*tc::firmware::encodeImage(settings),
                                         tc::cli::optionsLine(settings));
    return 0;
  }
  if (output.empty()) {
    for (const std::string& line : lines) std::cout << line << "\n";
    return 0;
  }
  // The same bytes as the window's save: Windows-1251, CR LF, the same safe replacement.
  std::optional<std::string> bytes = tc::linesFileBytes(lines);
  if (!bytes) return fail("internal error: a line has no Windows-1251 form; nothing written");
  if (auto failure = tc::writeBytesFile(output, *bytes)) return fail(failure->english);
  return 0;
}

// The window's controls as a screen reader and the keyboard meet them, for scripts that drive or
// check the window: focus place (- for none), key, name and description, tab-separated.
int listControls() {
  for (const tc::AccessibleEntry& e : tc::accessibleTable())
    std::cout << (e.focus < 0 ? std::string("-") : std::to_string(e.focus + 1)) << '\t' << e.key
              << '\t' << e.name << '\t' << e.description << '\n';
  std::cout.flush();
  return std::cout ? 0 : fail("standard output cannot be written");
}

int decode(const std::string& path, bool options, bool assembler) {
  auto bytes = readFile(path);
  if (!bytes) return fail(bytes.error().text());
  auto read = tc::firmware::readEeprom(*bytes);
  auto settings = read ? tc::firmware::decodeImage(read->image, &read->lines)
                       : Result<TimerSettings>(read.error());
  if (!settings) return fail(shownName(path) + ": " + settings.error().text());
  if (assembler)
    std::cout << tc::firmware::asmSource(read->image, tc::cli::optionsLine(*settings));
  else if (options)
    std::cout << tc::cli::optionsLine(*settings) << "\n";
  else
    std::cout << tc::firmware::describe(*settings);
  return 0;
}

// The options change what they name in the settings the firmware file already holds; with
// `fromStart`, or when the file holds no EEPROM records, in the window's start values. The file is
// read once; the patched text is checked as it is made, and once written it is read back and
// compared with what was made before it takes the original's place. A failure leaves every file
// as it was.
int patch(const std::string& firmwarePath, const std::string& output, const SettingsArgs& args,
          bool fromStart) {
  namespace fw = tc::firmware;
  if (firmwarePath == "-" && output.empty())
    return fail("standard input cannot be patched in place; give -o OUT for the patched file");
  // The file to be replaced is claimed before the firmware is read, even when it is another
  // file, which may be the same one by another name: a change made meanwhile by anyone else is
  // then kept and refused, never lost, and our other writers of it wait their turn.
  tc::FileClaim claim;
  Result<std::string> original = Error{""};
  if (output.empty()) {
    tc::FileFailure failure;
    std::optional<std::string> bytes = tc::readFileToReplace(firmwarePath, claim, failure);
    original = bytes ? Result<std::string>(std::move(*bytes)) : Error{failure.english};
  } else {
    tc::claimFile(output, claim);
    original = readFile(firmwarePath);
  }
  if (!original) return fail(original.error().text());
  const std::string name = shownName(firmwarePath);

  const auto scan = fw::scanFile(*original, true);
  TimerSettings base;
  if (!fromStart) {
    auto held = fw::decodeFileIfAny(scan);
    if (!held) {
      // A malformed file cannot be patched at all; --from-start helps only with records that are
      // well formed but do not decode.
      if (!scan) return fail(name + ": " + scan.error().text() + "; nothing written");
      if (scan->conflict) return fail(name + ": " + scan->conflict->text() + "; nothing written");
      return fail(name + ": " + held.error().text() +
                  "; the settings it holds cannot be kept. Give --from-start to start from the "
                  "window's start values instead; nothing written");
    }
    if (*held) base = **held;
  }
  auto settings = tc::cli::parseSettings(args, base);
  if (!settings) return fail(settings.error().text());

  tc::HeadlessCalculator calc(*settings);
  auto records = eepromRecordsOf(calc.lines(), *settings);
  if (!records) return fail(records.error().text());

  const std::string target = output.empty() ? firmwarePath : output;
  tc::RecordsPut put = tc::RecordsPut::LineForLine;
  if (auto failure = tc::writeRecordsIntoFirmware(original.value(), scan, name, target, *records,
                                                  &put, &claim))
    return fail(failure->english);
  std::cout << target << ": EEPROM records "
            << (put == tc::RecordsPut::LineForLine      ? "replaced line for line"
                : put == tc::RecordsPut::CutAndAppended ? "cut out and appended"
                                                        : "added (the file held none)")
            << "\n";
  return 0;
}

const char* kDescription =
    "timercalc-cli: the daily timer's EEPROM calculator for scripts.\n"
    "\n"
    "Without a command it makes the eight lines the window shows and saves: a heading, six\n"
    "Intel HEX records of the EEPROM (0x4200 to 0x425F) and the end record. They go to\n"
    "standard output in UTF-8, or with -o to a file exactly as the window saves it\n"
    "(Windows-1251, CR LF, the old file replaced only once the new one is complete);\n"
    "--code prints the EEPROM code text instead, --asm the 48 bytes as PIC assembler source\n"
    "(ORG 0x2100 and DE lines, for gpasm and MPASM).\n"
    "\n"
    "  decode FILE       prints the settings held by a saved file or a firmware HEX file;\n"
    "                    --options prints the options that reproduce them instead, --asm\n"
    "                    the EEPROM bytes as assembler source\n"
    "  patch FIRMWARE    puts the records for the settings options into a firmware HEX file,\n"
    "                    every other line and byte kept; the result is read back and checked.\n"
    "                    The options change only what they name in the settings the file\n"
    "                    holds; --from-start starts from the window's start values instead\n"
    "                    (as does a file without EEPROM records)\n"
#ifdef _WIN32
    "  chart [FILE]      draws the day of the eight intervals in the console window\n"
    "                    (settings options or FILE); --svg FILE writes it as an SVG picture\n"
#else
    "  chart [FILE]      draws the day of the eight intervals in the terminal (settings\n"
    "                    options or FILE); --svg FILE writes it as an SVG picture\n"
#endif
    "  controls          lists the window's controls as a screen reader names them, in the\n"
    "                    order Tab walks them\n"
    "\n"
    "Input files are regular files of at most 64 MiB, or - for standard input.\n"
    "A read-only target is not written. Values out of range, malformed or given twice are\n"
    "errors, never clamped.\n"
    "Exit status: 0 on success, 2 on any error (message on standard error, no file changed).";

const char* kFooter =
    "Examples:\n"
    "  timercalc-cli -i 1=8:00-20:30 -p 3=10 -r 06:15 -c -5 -o timer.txt\n"
    "  timercalc-cli decode --options timer.txt\n"
    "  timercalc-cli -i 1=8:00-20:30 -r 06:15 --asm > eeprom.inc\n"
#ifdef _WIN32
    // cmd has no $(...): the options decode prints go in through for /f.
    "  for /f \"delims=\" %o in ('timercalc-cli decode --options old.hex') do timercalc-cli %o "
    "-o timer.txt\n"
#else
    "  timercalc-cli $(timercalc-cli decode --options old.hex) -o timer.txt\n"
#endif
    "  timercalc-cli patch Timer_nolt.hex -i 2=22:00-6:00 --pulse-length 2=30 -o new.hex\n"
    "  timercalc-cli chart -i 1=8:00-20:30 -i 2=22:00-6:00 -p 3=10";

std::string seeHelp() { return std::string(" (see ") + kName + " --help)"; }

// An option of `app` or of its commands by any of its names, or null.
const CLI::Option* findOption(const CLI::App& app, const std::string& name) {
  if (const CLI::Option* o = app.get_option_no_throw(name)) return o;
  for (const CLI::App* sub : app.get_subcommands())
    if (const CLI::Option* o = sub->get_option_no_throw(name)) return o;
  return nullptr;
}

std::string needsValue(const CLI::Option& o) {
  std::string names = o.get_name(false, true);
  std::replace(names.begin(), names.end(), ',', '/');
  const std::string type = o.get_type_name();
  return "option " + names + " needs a value" + (type.empty() ? "" : " (" + type + ")") +
         " right after it";
}

// The parser's errors in the words of the program's own messages: what is wrong, what to do.
std::string plainWords(const CLI::ParseError& e, const CLI::App& app) {
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    // "The following argument(s) was/were not expected: a b"
    const std::size_t colon = what.find(": ");
    std::string first = colon == std::string::npos ? what : what.substr(colon + 2);
    first = first.substr(0, first.find(' '));
    if (first.size() > 1 && first.starts_with('-'))
      return "there is no option " + first.substr(0, first.find('='));
    return "\"" + first +
           "\" is not expected here: the commands are decode, patch, chart and controls; "
           "decode, patch and chart take one file, "
           "and settings are given as options";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // "NAME: 1 required TYPE missing", "NAME: At Most 1 required but received 2", ...
    const std::string name = what.substr(0, what.find(':'));
    const CLI::Option* o = findOption(app, name);
    std::string names = o ? o->get_name(false, true) : name;
    std::replace(names.begin(), names.end(), ',', '/');
    if (what.find("At Most") != std::string::npos)
      return "option " + names + " is given more than once; give it once";
    return o ? needsValue(*o) : "option " + names + " needs a value right after it";
  }
  return "the arguments cannot be read: " + what;
}

// The file a command needs is checked after parsing, so that its message can say what to do; the
// usage line shows it as needed all the same.
class Formatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    for (const std::string file : {"FILE", "FIRMWARE"})
      if (auto at = usage.find("[" + file + "]"); at != std::string::npos)
        usage.replace(at, file.size() + 2, file);
    return usage;
  }
};

int run(int argc, char** argv) {
  CLI::App app(kDescription, kName);
  app.formatter(std::make_shared<Formatter>());
  app.footer(kFooter);
  app.require_subcommand(0, 1);
  // The same options everywhere: on Windows "/name" is a path, not an option (the subcommands
  // take this over when they are made).
  app.allow_windows_style_options(false);

  SettingsArgs genArgs;
  std::string output;
  bool code = false;
  tc::cli::addSettingsOptions(app, genArgs, kSettingsHelp);
  auto* outOpt =
      app.add_option("-o,--output", output, "Write the lines to FILE as the window saves them")
          ->type_name("FILE");
  app.add_flag("--code", code, "Print the EEPROM code text instead of the lines (not with -o)");
  bool assembler = false;
  app.add_flag("--asm", assembler,
               "Print the EEPROM bytes as assembler source (ORG 0x2100, DE lines) instead of the "
               "lines (not with -o)");
  app.set_version_flag("--version", std::string(kName) + " " + TIMERCALC_VERSION,
                       "Print the version and stop");

  std::string decodePath;
  bool asOptions = false;
  CLI::App* decodeCmd = app.add_subcommand(
      "decode", "Print the settings in a saved file or a firmware HEX file (the EEPROM records)");
  auto* decodeFileOpt =
      decodeCmd
          ->add_option("FILE", decodePath,
                       "A saved file or a whole firmware HEX file; - for standard input")
          ->type_name("");
  decodeCmd->add_flag("--options", asOptions,
                      "Print the one line of options that reproduces the settings");
  bool decodeAsm = false;
  decodeCmd->add_flag("--asm", decodeAsm,
                      "Print the file's EEPROM bytes as assembler source (ORG 0x2100, DE lines)");

  std::string firmwarePath, patchOutput;
  SettingsArgs patchArgs;
  CLI::App* patchCmd = app.add_subcommand(
      "patch",
      "Put the EEPROM records for the settings options into FIRMWARE (in place, or with -o "
      "into OUT), every other line kept byte for byte");
  auto* firmwareOpt =
      patchCmd->add_option("FIRMWARE", firmwarePath, "The firmware Intel HEX file")->type_name("");
  auto* patchOutOpt =
      patchCmd
          ->add_option("-o,--output", patchOutput,
                       "Write the patched file to OUT, FIRMWARE untouched (needed when FIRMWARE "
                       "is - for standard input)")
          ->type_name("OUT");
  bool fromStart = false;
  patchCmd->add_flag("--from-start", fromStart,
                     "Start from the window's start values instead of the settings FIRMWARE "
                     "holds: what the options do not name is reset");
  tc::cli::addSettingsOptions(*patchCmd, patchArgs, kSettingsHelp,
                              "Settings (what is not given keeps its value in "
                              "FIRMWARE; with --from-start, the start value)");

  const tc::cli::ChartCommand chart(app);
  CLI::App* controlsCmd = app.add_subcommand(
      "controls",
      "List the window's controls in Tab order: place, key, the name a screen reader says and "
      "the description, tab-separated");

  // The parser would take an option that follows one without its value as that value.
  for (int i = 1; i < argc; ++i) {
    const CLI::Option* o = findOption(app, argv[i]);
    if (!o || !o->nonpositional() || o->get_expected_min() == 0) continue;
    const std::string next = i + 1 < argc ? argv[i + 1] : "";
    const CLI::Option* n = findOption(app, next.substr(0, next.find('=')));
    if (i + 1 == argc || (n && n->nonpositional())) return fail(needsValue(*o) + seeHelp());
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return fail(plainWords(e, app) + seeHelp());
  }

  // Checked here rather than by the parser, so that the message says what to do.
  if (decodeCmd->parsed() && decodeFileOpt->count() == 0)
    return fail(
        "decode: no file given; name the saved file or firmware file to read, or - for "
        "standard input: " +
        std::string(kName) + " decode FILE");
  if (patchCmd->parsed() && firmwareOpt->count() == 0)
    return fail("patch: no firmware file given; name the Intel HEX file to patch: " +
                std::string(kName) + " patch FIRMWARE [-o OUT] [settings]");
  if (int(code) + int(assembler) + int(outOpt->count() > 0) > 1)
    return fail(
        "--code prints the EEPROM code text, --asm prints assembler source and -o writes the "
        "lines to a file; give one of them");
  if (asOptions && decodeAsm)
    return fail("decode: --options and --asm print the settings in two forms; give one of them");

  if (chart.parsed()) {
    if (genArgs.any() || !output.empty() || code || assembler)
      return fail("settings, -o, --code and --asm go after the command: " + std::string(kName) +
                  " chart [options] [FILE]");
    return chart.run();
  }
  if (controlsCmd->parsed()) {
    if (genArgs.any() || !output.empty() || code)
      return fail("controls takes no settings, -o or --code");
    return listControls();
  }
  const bool generating = !decodeCmd->parsed() && !patchCmd->parsed();
  if (!generating && (genArgs.any() || !output.empty() || code || assembler))
    return fail("settings, -o, --code and --asm go after the command: " + std::string(kName) +
                (decodeCmd->parsed() ? " decode FILE" : " patch FIRMWARE [options]"));

  for (auto [option, value] : {std::pair{outOpt, &output}, std::pair{patchOutOpt, &patchOutput}})
    if (option->count() > 0 && value->empty()) return fail("-o/--output: the file name is empty");

  if (decodeCmd->parsed()) return decode(decodePath, asOptions, decodeAsm);

  // The options are checked before any file is read.
  auto settings = tc::cli::parseSettings(generating ? genArgs : patchArgs);
  if (!settings) return fail(settings.error().text());
  if (generating)
    return generate(*settings, output,
                    code        ? Printed::Code
                    : assembler ? Printed::Asm
                                : Printed::Lines);
  return patch(firmwarePath, patchOutput, patchArgs, fromStart);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  tc::cli::WindowsConsole console(argc, argv);
#endif
  tc::ignoreFileSizeSignal();
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    return fail(std::string("internal error: ") + e.what());
  }
}
