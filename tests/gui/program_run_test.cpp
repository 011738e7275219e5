// The built window program run as a user runs it: its arguments, the toolkit's options among
// them, and saving under a file-size limit and over a read-only file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

struct ProbeRun {
  int code = -1;
  QStringList lines;  // what the program showed, one line a window
};

// Runs the program (with its watcher) and collects its report. A run that has not ended after a
// minute is killed, so a hang fails the test instead of stopping the suite.
ProbeRun runProgram(const std::vector<std::string>& args, const std::string& saveAs = {},
                    std::optional<rlim_t> fileSizeLimit = {}) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (saveAs.empty())
      unsetenv("TIMERCALC_PROBE_SAVE_AS");
    else
      setenv("TIMERCALC_PROBE_SAVE_AS", saveAs.c_str(), 1);
    if (fileSizeLimit) {
      struct rlimit limit {
        *fileSizeLimit, *fileSizeLimit
      };
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    signal(SIGXFSZ, SIG_DFL);  // as a shell would leave it
    std::vector<std::string> all{TIMERCALC_PROBE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(TIMERCALC_PROBE, argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool killed = false;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[4096];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, size_t(n));
    }
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      killed = true;
      ADD_FAILURE() << "the program did not end";
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ProbeRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.lines = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
  return r;
}

const QString kTitle = "Калькулятор для суточного циклического таймера на 8 интервалов";

TEST(ProgramRunTest, TheToolkitsOwnOptionsAreNeverActedOn) {
  const ProbeRun plain = runProgram({});
  ASSERT_EQ(plain.code, 0);
  ASSERT_EQ(plain.lines.size(), 1);
  const QStringList normal = plain.lines[0].split('|');
  ASSERT_EQ(normal.size(), 5) << plain.lines[0].toStdString();
  EXPECT_EQ(normal[0], "window");
  EXPECT_EQ(normal[1], kTitle);
  EXPECT_EQ(normal[2], "offscreen");
  EXPECT_EQ(normal[4], "ltr");

  // Each of these is the first argument, so the program starts normally and looks the same; a
  // toolkit that took "-platform xcb" would fail here, with no display to open.
  const std::vector<std::vector<std::string>> cases = {
      {"-reverse"},
      {"-style", "windows"},
      {"-style=windows"},
      {"-title", "X"},
      {"-qwindowtitle", "X"},
      {"-platform", "xcb"},
      {"-style", "windows", "/ih"},
      {"x", "/ih"},
      {"/IH"},
  };
  for (const auto& args : cases) {
    const ProbeRun r = runProgram(args);
    EXPECT_EQ(r.code, 0) << args[0];
    EXPECT_EQ(r.lines, plain.lines) << args[0];
  }
}

TEST(ProgramRunTest, InfoSwitchShowsOnlyTheBoxEvenInQuotes) {
  for (const char* arg : {"/ih", "\"/ih\""}) {
    const ProbeRun r = runProgram({arg});
    EXPECT_EQ(r.code, 0) << arg;
    EXPECT_EQ(r.lines, QStringList{"box|Info|Сделано на C++."}) << arg;
  }
}

struct TempDir {
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "timercalc-run-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> all;
  for (const auto& e : fs::directory_iterator(dir)) all.push_back(e.path().filename());
  return all;
}

TEST(ProgramRunTest, ASaveUnderAFileSizeLimitFailsWithAMessageAndTheWindowLivesOn) {
  TempDir dir;
  const fs::path target = dir.path / "Config_EEPROM_nolt.txt";
  std::ofstream(target) << "old";
  const ProbeRun r = runProgram({}, target.string(), 0);
  EXPECT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 3) << r.lines.join("\n").toStdString();
  EXPECT_TRUE(r.lines[1].startsWith("box|Сохранение конфигурации|")) << r.lines[1].toStdString();
  EXPECT_TRUE(r.lines[2].startsWith("box|Сохранение конфигурации|"));
  EXPECT_TRUE(r.lines[2].contains("файл слишком велик")) << r.lines[2].toStdString();
  EXPECT_EQ(readBytes(target), "old");
  EXPECT_EQ(names(dir.path), std::vector<std::string>{"Config_EEPROM_nolt.txt"});
}

TEST(ProgramRunTest, AReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const fs::path target = dir.path / "Config_EEPROM_nolt.txt";
  std::ofstream(target) << "old";
  chmod(target.c_str(), 0444);
  const ProbeRun r = runProgram({}, target.string());
  EXPECT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 3) << r.lines.join("\n").toStdString();
  EXPECT_TRUE(r.lines[2].startsWith("box|Сохранение конфигурации|"));
  EXPECT_TRUE(r.lines[2].contains("файл «" + QString::fromStdString(target) +
                                  "» доступен только для чтения"))
      << r.lines[2].toStdString();
  EXPECT_EQ(readBytes(target), "old");
  EXPECT_EQ(names(dir.path), std::vector<std::string>{"Config_EEPROM_nolt.txt"});

  // A writable one is replaced through the same path.
  chmod(target.c_str(), 0644);
  EXPECT_EQ(runProgram({}, target.string()).code, 0);
  EXPECT_TRUE(readBytes(target).ends_with("\r\n:00000001FF\r\n"));
}

}  // namespace
}  // namespace tc
