// Runs a program as a script runs it: standard input from a file, standard output and error
// caught in files of a folder, the exit code as a shell reports it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

extern char** environ;

namespace tc::clitest {

struct Outcome {
  int code = -1;
  std::string out, err;
};

// Runs `words` (the first looked up on the PATH) with the environment `env` ("NAME=value"; this
// process's own when null), catching its output in `dir`.
inline Outcome runProgram(std::vector<std::string> words, const std::filesystem::path& dir,
                          const std::string& input, std::vector<std::string>* env = nullptr) {
  const std::filesystem::path out = dir / ".stdout", err = dir / ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (env) {
    for (std::string& v : *env) envp.push_back(v.data());
    envp.push_back(nullptr);
  }
  Outcome r;
  pid_t pid = 0;
  const int rc =
      posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << "cannot start " << words[0];
  if (rc != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readBytes(out);
  r.err = readBytes(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

}  // namespace tc::clitest
