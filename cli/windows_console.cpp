#include "cli/windows_console.h"

// clang-format off
#include <windows.h>  // first: the other system headers build on it
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "save/win32_text.h"

namespace tc::cli {

namespace {

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// A console shows UTF-8 written to it in pieces as boxes wherever a character is split between
// two writes, and the C runtime writes a console a byte at a time. This writes each line whole,
// as UTF-16 through the console's own call.
class ConsoleLines final : public std::streambuf {
 public:
  explicit ConsoleLines(HANDLE console) : console_(console) {}
  ~ConsoleLines() override { write(pending_.size()); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return sync() == 0 ? traits_type::not_eof(c) : c;
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, std::size_t(n));
    if (!std::memchr(s, '\n', std::size_t(n))) return n;
    return write(pending_.rfind('\n') + 1) ? n : 0;
  }

  // A flush writes what is there, but not a character still to be completed.
  int sync() override { return write(wholeCharacters()) ? 0 : -1; }

 private:
  // The length of pending_ without an unfinished UTF-8 sequence at its end.
  std::size_t wholeCharacters() const {
    std::size_t start = pending_.size();
    for (int back = 0; back < 4 && start > 0; ++back) {
      const unsigned char c = pending_[--start];
      if ((c & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
      const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return start + length > pending_.size() ? start : pending_.size();
    }
    return pending_.size();
  }

  // Writes the first n bytes of pending_, a line at a time.
  bool write(std::size_t n) {
    bool ok = true;
    std::size_t from = 0;
    while (ok && from < n) {
      const std::size_t eol = pending_.find('\n', from);
      const std::size_t to = eol < n ? eol + 1 : n;
      ok = writeWide(pending_.data() + from, to - from);
      from = to;
    }
    pending_.erase(0, n);
    return ok;
  }

  bool writeWide(const char* utf8, std::size_t n) {
    // Bytes that are no UTF-8 show as U+FFFD, as they would in a file.
    std::wstring wide(n, L'\0');
    wide.resize(std::size_t(MultiByteToWideChar(CP_UTF8, 0, utf8, int(n), wide.data(), int(n))));
    const wchar_t* p = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      // Older consoles refuse one very long write; a surrogate pair stays together.
      std::size_t part = std::min<std::size_t>(left, 8192);
      if (part < left && IS_HIGH_SURROGATE(p[part - 1])) --part;
      DWORD written = 0;
      if (!WriteConsoleW(console_, p, DWORD(part), &written, nullptr) || written == 0) return false;
      p += written;
      left -= written;
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

}  // namespace

WindowsConsole::WindowsConsole(int& argc, char**& argv) {
  // The CRT's argv is in the ANSI code page and loses every other character of a path.
  int n = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
    for (int i = 0; i < n; ++i) {
      // A lone surrogate cannot come from a keyboard; it becomes U+FFFD, which no option takes.
      args_.push_back(win32::toUtf8(wide[i]).value_or("\xEF\xBF\xBD"));
    }
    LocalFree(wide);
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    argc = n;
    argv = argv_.data();
  }
  // The bytes written are the bytes meant: LF stays LF, as files made by scripts expect, and
  // input is read as it is.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The text is UTF-8; a console shows it as such for this run.
  if (isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE)) {
    oldOutputCodePage_ = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
  // Into a file or a pipe the bytes go as they are; a console gets whole lines.
  if (isConsole(STD_OUTPUT_HANDLE)) {
    outLines_ = std::make_unique<ConsoleLines>(GetStdHandle(STD_OUTPUT_HANDLE));
    oldOut_ = std::cout.rdbuf(outLines_.get());
  }
  if (isConsole(STD_ERROR_HANDLE)) {
    errLines_ = std::make_unique<ConsoleLines>(GetStdHandle(STD_ERROR_HANDLE));
    oldErr_ = std::cerr.rdbuf(errLines_.get());
    // An error is one line, written when it ends; standard output still goes first.
    std::cerr.unsetf(std::ios::unitbuf);
  }
}

WindowsConsole::~WindowsConsole() {
  std::cout.flush();
  std::cerr.flush();
  if (oldOut_) std::cout.rdbuf(oldOut_);
  if (oldErr_) {
    std::cerr.rdbuf(oldErr_);
    std::cerr.setf(std::ios::unitbuf);
  }
  // What is left without a line end goes out now, with the sinks.
  outLines_.reset();
  errLines_.reset();
  std::fflush(stdout);
  std::fflush(stderr);
  if (oldOutputCodePage_ != 0) SetConsoleOutputCP(oldOutputCodePage_);
}

}  // namespace tc::cli
