// timercalc-cli on Windows: the arguments as the system holds them (UTF-16) turned into UTF-8,
// and output that reads the same as on other systems.
#pragma once

#include <memory>
#include <streambuf>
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
  // Where standard output or error is a console: the lines that go to it, and what they replaced.
  std::unique_ptr<std::streambuf> outLines_, errLines_;
  std::streambuf* oldOut_ = nullptr;
  std::streambuf* oldErr_ = nullptr;
};

}  // namespace tc::cli
