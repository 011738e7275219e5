// timercalc-cli on Windows: the arguments as the system holds them (UTF-16) turned into UTF-8,
// and output that reads the same as on other systems.
#pragma once

#include <string>
#include <vector>

namespace tc::cli {

class WindowsConsole {
 public:
  // Replaces argc and argv with the UTF-8 arguments for the life of this object.
  WindowsConsole(int& argc, char**& argv);
  ~WindowsConsole();
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

 private:
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  unsigned oldOutputCodePage_ = 0;
};

}  // namespace tc::cli
