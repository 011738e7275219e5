/*
 * Splits a command line, picks out the first argument, and either shows the info message or runs
 * the main window. For the window, the form is built first, then attached to the loop, made live
 * and started, and only then does the loop run.
 */
#include "app/program.h"

#include "app/main_form.h"
#include "app/window_commands.h"

namespace tc {

namespace {
// The lower bound keeps zero bytes from counting as blanks, and also bytes above 127 where char is
// signed.
bool isBlank(char c) { return c >= 1 && c <= 32; }
}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) break;
    // A lone pair of quotes yields no argument, whereas a pair with text right after it is kept.
    if (line.substr(i, 2) == "\"\"" && (i + 2 >= n || isBlank(line[i + 2]))) {
      i += 2;
      continue;
    }
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !isBlank(line[i]))) {
      // Quotes only switch the blank test off and on and stay in the argument, so "a b"c is one
      // argument. An unclosed quote runs to the end of the line.
      if (line[i] == '"') quoted = !quoted;
      arg += line[i++];
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::string unquoted(std::string_view argument) {
  // The size test keeps a single quote character from being taken for a pair.
  if (argument.size() > 1 && argument.front() == '"' && argument.back() == '"')
    argument = argument.substr(1, argument.size() - 2);
  return std::string(argument);
}

std::optional<std::string> firstArgument(const std::vector<std::string>& arguments) {
  // Element 0 is the program itself.
  if (arguments.size() < 2) return std::nullopt;
  return unquoted(arguments[1]);
}

std::optional<std::string> firstArgument(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && argv[i][0] != '\0') return unquoted(argv[i]);
  }
  return std::nullopt;
}

bool isInfoSwitch(const std::optional<std::string>& first) { return first && *first == "/ih"; }

int runProgram(const std::optional<std::string>& first, const Platform& platform, LoopPort& loop) {
  if (isInfoSwitch(first)) {
    if (platform.messages) platform.messages->showMessage(kInfoText, kInfoCaption);
    return 0;
  }
  Network net(platform);
  {
    TClassMainForm_2577B50 form(net);
    form.build();  // inert: nothing fires, nothing is read, the window stays hidden
    WindowCommands commands(form);  // open and write-into-firmware, beside the schema
    loop.attach(form.window());
    net.makeLive();
    net.runStartup();
    loop.run();
    // Detached while the form still exists, since the loop was given its window.
    loop.detach();
  }  // the schema frees its elements in reverse order of creation
  return 0;
}

}  // namespace tc
