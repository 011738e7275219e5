// Another writer of the same file while we replace it: a change by anyone else between our read
// and our replacement is refused and kept, and our own writers of one file take turns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless.h"
#include "app/main_form.h"
#include "app/settings_entry.h"
#include "app/window_commands.h"
#include "firmware/intel_hex.h"
#include "firmware/settings.h"
#include "save/file_io.h"
#include "save/firmware_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_dialog.h"
#include "tests/support/writers_take_turns.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

std::string sample(const std::string& name) {
  return readBytes(fs::path(TIMERCALC_TEST_DATA) / "firmware" / name);
}

// The six records the window computes for its start values.
std::vector<std::string> startRecords() {
  const std::vector<std::string> lines = HeadlessCalculator().lines();
  return {lines.begin() + 1, lines.begin() + 1 + firmware::kRecordCount};
}

// A line no EEPROM record touches, put in before the end record as another program might.
std::string otherLine() {
  const std::uint8_t byte = 0xAB;
  return firmware::formatRecord(firmware::kData, 0x0100, std::span(&byte, 1));
}

std::string withOtherLine(std::string hex) {
  hex.insert(hex.find(":00000001FF"), otherLine() + "\r\n");
  return hex;
}

// Sets the seam for one test and clears it whatever happens.
struct ReplaceHook {
  explicit ReplaceHook(std::function<void(const std::string&)> hook) {
    replaceHookForTests = std::move(hook);
  }
  ~ReplaceHook() { replaceHookForTests = nullptr; }
};

struct FileRaceTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("timercalc-race-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }
};

// What another program does to the file at the seam, and what the file holds afterwards.
struct Change {
  const char* what;
  std::function<void(const std::string& file)> make;
};

const std::string kOther = "the other program's bytes\r\n";

std::vector<Change> changes() {
  return {
      {"appended", [](const std::string& f) { std::ofstream(f, std::ios::app) << kOther; }},
      {"rewritten in place at the same size",
       [](const std::string& f) {
         std::string bytes = readBytes(f);
         bytes.replace(0, 1, "#");
         // Past the file system's clock tick, as any later save by a person is.
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         std::fstream(f, std::ios::in | std::ios::out | std::ios::binary) << bytes;
       }},
      {"replaced by another program's safe save",
       [](const std::string& f) {
         writeBytes(f + ".new", readBytes(f) + kOther);
         fs::rename(f + ".new", f);
       }},
      {"its mode changed",
       [](const std::string& f) {
         fs::permissions(f, fs::perms::owner_exec, fs::perm_options::add);
       }},
      {"removed", [](const std::string& f) { fs::remove(f); }},
  };
}

TEST_F(FileRaceTest, AFirmwareChangedAfterItWasReadKeepsTheChangeAndNothingIsWritten) {
  const std::vector<std::string> records = startRecords();
  const std::string fw = path("fw.hex");
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    writeBytes(fw, sample("ours_crlf.hex"));
    std::string expected;
    ReplaceHook hook([&](const std::string& target) {
      EXPECT_EQ(fs::canonical(target), fs::canonical(fw));
      c.make(fw);
      expected = fs::exists(fw) ? readBytes(fw) : "";
    });
    FileClaim claim;
    FileFailure failure;
    std::optional<std::string> bytes = readFileToReplace(fw, claim, failure);
    ASSERT_TRUE(bytes) << failure.english;
    const auto error =
        writeRecordsIntoFirmware(std::move(*bytes), fw, fw, records, nullptr, &claim);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->changed);
    EXPECT_EQ(error->english, fw + " changed while being patched; nothing written");
    EXPECT_EQ(error->message, "файл прошивки «" + fw +
                                  "» изменился, пока в него записывались записи EEPROM; ничего "
                                  "не записано");
    EXPECT_EQ(fs::exists(fw) ? readBytes(fw) : "", expected);
    EXPECT_EQ(names(),
              fs::exists(fw) ? std::vector<std::string>{"fw.hex"} : std::vector<std::string>{});
  }
}

// Without an earlier claim the state to keep is the one when the write began; with a claim taken
// before anything was read (the command line's -o), the one then. A file that was not there must
// still not be there.
TEST_F(FileRaceTest, AnyWriteRefusesATargetChangedSinceItsStateWasTaken) {
  const std::string out = path("out.txt");
  const std::vector<std::string> lines{"строка", ":00000001FF"};
  for (const bool existed : {true, false}) {
    for (const Change& c : changes()) {
      if (!existed && std::string(c.what) != "appended") continue;
      SCOPED_TRACE(std::string(c.what) + (existed ? "" : ", made where there was none"));
      fs::remove(out);
      if (existed) writeBytes(out, "before\r\n");
      std::string expected;
      ReplaceHook hook([&](const std::string&) {
        c.make(out);
        expected = fs::exists(out) ? readBytes(out) : "";
      });
      const auto bytesError = writeBytesFile(out, "ours\r\n");
      ASSERT_TRUE(bytesError);
      EXPECT_TRUE(bytesError->changed);
      EXPECT_EQ(bytesError->english, out + " changed while being written; nothing written");
      EXPECT_EQ(fs::exists(out) ? readBytes(out) : "", expected);

      // The window's own save of its lines says so in its words.
      if (existed) writeBytes(out, "before\r\n");
      if (!existed) fs::remove(out);
      const auto linesError = writeLinesFile(out, lines);
      EXPECT_EQ(linesError, "файл «" + out +
                                "» изменился, пока шла запись, и не заменён, чтобы эти изменения "
                                "не пропали");
      EXPECT_EQ(fs::exists(out) ? readBytes(out) : "", expected);
      EXPECT_EQ(names(),
                fs::exists(out) ? std::vector<std::string>{"out.txt"} : std::vector<std::string>{});
    }
  }

  // Claimed before the write: a change between the claim and the write is refused too.
  {
    writeBytes(out, "before\r\n");
    FileClaim claim;
    claimFile(out, claim);
    std::ofstream(out, std::ios::app) << kOther;
    const auto error = writeBytesFileReadBack(out, "ours\r\n", &claim);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->changed);
    EXPECT_EQ(readBytes(out), "before\r\n" + kOther);
    EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
  }

  // Nothing changed: the claim lets the write through.
  FileClaim again;
  claimFile(out, again);
  EXPECT_EQ(writeBytesFileReadBack(out, "ours\r\n", &again), std::nullopt);
  EXPECT_EQ(readBytes(out), "ours\r\n");
}

TEST_F(FileRaceTest, OurWritersOfOneFileTakeTurns) {
  expectOurWritersTakeTurns(path("fw.hex"));
  EXPECT_EQ(names(), std::vector<std::string>{"fw.hex"});
}

// The window's "Записать в файл прошивки…" through its ports, as the window runs it.
struct WindowWrite {
  class Messages : public MessagePort {
   public:
    void showMessage(const std::string& text, const std::string&) override {
      shown.push_back(text);
    }
    std::vector<std::string> shown;
  };
  ManualClock clock;
  Messages messages;
  ScriptedOpenDialog openDialog;
  Network net{Platform{&clock, &messages, nullptr, nullptr, &openDialog}};
  TClassMainForm_2577B50 form{net};
  std::unique_ptr<WindowCommands> commands;

  explicit WindowWrite(const firmware::TimerSettings& settings) {
    form.build();
    enterSettings(form, settings);
    commands = std::make_unique<WindowCommands>(form);
    net.makeLive();
    net.runStartup();
    clock.advance(100);
  }
  std::string writeInto(const std::string& file) {
    openDialog.answer(file);
    form.window().userCommand(WindowCommand::WriteFirmware);
    return messages.shown.empty() ? "" : messages.shown.back();
  }
};

std::string changedMessage(const std::string& fw) {
  return "Файл прошивки «" + fw +
         "» изменился, пока в него записывались записи EEPROM; ничего не записано.\n\n"
         "Изменения, сделанные в нём другой программой, сохранены; чтобы записать записи "
         "EEPROM, повторите команду.";
}

TEST_F(FileRaceTest, TheWindowsWriteKeepsAChangeMadeMeanwhileAndSaysSo) {
  const std::string fw = path("fw.hex");
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    writeBytes(fw, sample("ours_crlf.hex"));
    std::string expected;
    ReplaceHook hook([&](const std::string&) {
      c.make(fw);
      expected = fs::exists(fw) ? readBytes(fw) : "";
    });
    WindowWrite window{firmware::TimerSettings{}};
    EXPECT_EQ(window.writeInto(fw), changedMessage(fw));
    EXPECT_EQ(window.messages.shown.size(), 1u);
    EXPECT_EQ(fs::exists(fw) ? readBytes(fw) : "", expected);
    EXPECT_EQ(names(),
              fs::exists(fw) ? std::vector<std::string>{"fw.hex"} : std::vector<std::string>{});
  }
}

// Two processes at once, again and again: the window's write and another writer of ours that adds
// a line the records do not touch. Afterwards both are in the file, or the one refused said so;
// never both done with one of them lost.
TEST_F(FileRaceTest, TheWindowsWriteAndAnotherWriterAtOnceLoseNothing) {
  const std::string fw = path("fw.hex");
  firmware::TimerSettings settings;
  settings.intervals[2] = {10 * 60, 11 * 60};
  const std::vector<std::string> records = [&] {
    const std::vector<std::string> lines = HeadlessCalculator(settings).lines();
    return std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + firmware::kRecordCount);
  }();
  const std::string line = otherLine();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    writeBytes(fw, sample("ours_crlf.hex"));
    // 0: written; 1: refused as changed meanwhile; 2: anything else.
    const pid_t window = fork();
    if (window == 0) {
      WindowWrite w{settings};
      const std::string said = w.writeInto(fw);
      _exit(said.starts_with("Записи EEPROM записаны") ? 0 : said == changedMessage(fw) ? 1 : 2);
    }
    const pid_t other = fork();
    if (other == 0) {
      FileClaim claim;
      FileFailure failure;
      std::optional<std::string> bytes = readFileToReplace(fw, claim, failure);
      if (!bytes) _exit(2);
      const auto error = writeBytesFileReadBack(fw, withOtherLine(*bytes), &claim);
      _exit(!error ? 0 : error->changed ? 1 : 2);
    }
    int windowStatus = 0, otherStatus = 0;
    waitpid(window, &windowStatus, 0);
    waitpid(other, &otherStatus, 0);
    ASSERT_TRUE(WIFEXITED(windowStatus) && WIFEXITED(otherStatus));
    const int windowCode = WEXITSTATUS(windowStatus), otherCode = WEXITSTATUS(otherStatus);
    ASSERT_LT(windowCode, 2);
    ASSERT_LT(otherCode, 2);
    const std::string now = readBytes(fw);
    if (windowCode == 0) {
      for (const std::string& r : records) EXPECT_NE(now.find(r), std::string::npos) << r;
    }
    if (otherCode == 0) {
      EXPECT_NE(now.find(line), std::string::npos);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"fw.hex"});
  }
}

}  // namespace
}  // namespace tc
