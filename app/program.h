// The program's start and end, apart from any toolkit: the command line, the "/ih" switch, and
// the run of the main window from building to freeing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elements/network.h"

namespace tc {

class THIMainForm;

// Splits a Windows command line: blanks are the characters with codes 1 to 32, a double quote
// opens a run up to the next one (blanks included, the quotes kept), and an empty pair "" standing
// alone between arguments is skipped. Argument 0 is the program path.
std::vector<std::string> splitCommandLine(std::string_view line);

// An argument that begins and ends with a double quote and is longer than one character loses
// that outer pair.
std::string unquoted(std::string_view argument);

// The first argument after the program path, unquoted; nothing when there is none.
std::optional<std::string> firstArgument(const std::vector<std::string>& arguments);

// The same from argv as a POSIX shell hands it over, already split: an empty argument is what an
// empty "" becomes and is skipped, and only the first other one is looked at.
std::optional<std::string> firstArgument(int argc, const char* const* argv);

// Only "/ih", byte for byte, asks for the information box.
bool isInfoSwitch(const std::optional<std::string>& first);

inline const std::string kInfoText = "Сделано на C++.";
inline const std::string kInfoCaption = "Info";

// The message loop and the views, as a front end gives them.
class LoopPort {
 public:
  virtual ~LoopPort() = default;
  // Gives the built, still hidden window and its controls their views.
  virtual void attach(THIMainForm& window) = 0;
  // Takes messages until the main window is closed.
  virtual void run() = 0;
  // Drops the views before the network is freed.
  virtual void detach() = 0;
};

// Runs the program and gives its exit code: with "/ih" the information box alone; otherwise the
// main window built inert, made live, started, looped until it closes and freed in reverse order.
int runProgram(const std::optional<std::string>& first, const Platform& platform, LoopPort& loop);

}  // namespace tc
