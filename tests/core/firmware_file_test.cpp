// Reading a file for the window: only a regular file of a sane size, refused before any read.
#include "save/firmware_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tc {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, named after the process and the running test, so
// parallel runs do not meet. The name can be taken in a member initializer because the fixture is
// constructed while its test is already current.
struct InputFileTest : ::testing::Test {
  fs::path dir =
      fs::temp_directory_path() / ("timercalc-input-" + std::to_string(getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(InputFileTest, ReadsARegularFileAndRefusesTheRest) {
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // read. Binary mode matters for the check that the line end comes back untouched.
  std::ofstream(path("ok.txt"), std::ios::binary) << "bytes\r\n";
  WriteFailure failure;
  EXPECT_EQ(readInputFile(path("ok.txt"), failure), "bytes\r\n");

  fs::create_directory(path("folder"));
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);  // no writer: a blocking read would hang
  { std::ofstream big(path("big.hex")); }
  // One byte over the limit is the smallest size that must be refused.
  fs::resize_file(path("big.hex"), kMaxInputFileBytes + 1);  // sparse: nothing is read
  const struct {
    std::string file, russian, english;
  } cases[] = {
      {path("folder"), "это папка, а не файл", "is a folder, not a file"},
      {path("pipe"), "это не обычный файл", "is not a regular file"},
      {"/dev/null", "это не обычный файл", "is not a regular file"},
      {path("big.hex"), "больше 64 МиБ", "larger than 64 MiB"},
      {path("absent.hex"), "не удалось прочитать «" + path("absent.hex") + "»",
       "cannot read " + path("absent.hex") + ": No such file"},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so a message left by an earlier refusal cannot satisfy the checks.
    WriteFailure f;
    EXPECT_EQ(readInputFile(c.file, f), std::nullopt) << c.file;
    EXPECT_NE(f.message.find(c.russian), std::string::npos) << f.message;
    EXPECT_NE(f.english.find(c.english), std::string::npos) << f.english;
  }
}

}  // namespace
}  // namespace tc
