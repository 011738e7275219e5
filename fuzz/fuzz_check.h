// What a fuzz target does when it finds a fault: say what, then stop the run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tc::fuzz {

[[noreturn]] inline void fault(const std::string& what) {
  std::fprintf(stderr, "fault: %s\n", what.c_str());
  std::abort();
}

}  // namespace tc::fuzz
