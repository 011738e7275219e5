// The Windows file boundary: Windows-1251 through the system's tables, UTF-16 paths, and a
// replacement that leaves the old file exactly as it was whenever it cannot be done.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "save/file_io.h"
#include "save/win32_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/writers_take_turns.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

// The result is dereferenced unchecked, so this is only for paths that are valid UTF-16, as those
// built in these tests are.
std::string utf8(const fs::path& p) { return *win32::toUtf8(p.wstring()); }

// Every test gets a fresh folder with Cyrillic and a space in its name, so even a plain file such
// as old.txt is reached through a path that has to survive the UTF-8 to UTF-16 conversion.
struct FileBoundaryTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          (L"timercalc проверка " + std::to_wstring(GetCurrentProcessId()));
    // A process that died before its TearDown may have left a folder under the same process id;
    // its files would spoil the checks of names().
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // DeleteFileW refuses a read-only file, and one test leaves such a file behind, so attributes
    // are reset before the folder is removed.
    for (const auto& e : fs::recursive_directory_iterator(dir))
      SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir);
  }
  // Sorted because a directory iterator promises no order. Callers list the expected names by code
  // unit, Latin before Cyrillic, and an exact match also proves that no temporary file stayed
  // behind.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> all;
    for (const auto& e : fs::directory_iterator(dir)) all.push_back(e.path().filename().wstring());
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST(Windows1251, TheSystemTablesGiveTheCodePageOrNothing) {
  // An empty optional means the text cannot be converted. Empty input is a success that gives an
  // empty string, so the two results must not be confused.
  const struct {
    const char* utf8;
    std::optional<std::string> cp1251;
  } cases[] = {
      {"", std::string()},
      {":10420000", std::string(":10420000")},
      {"Ёё№€", std::string("\xA8\xB8\xB9\x88")},
      {"Вставьте", std::string("\xC2\xF1\xF2\xE0\xE2\xFC\xF2\xE5")},
      {"ä", std::nullopt},  // no place in the code page: never a look-alike "a"
      {"\xF0\x9F\x98\x80", std::nullopt},
      {"\xC3", std::nullopt},  // not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(toWindows1251(c.utf8), c.cp1251) << c.utf8;
}

TEST_F(FileBoundaryTest, CyrillicFoldersAndNamesAreWrittenAndRead) {
  const fs::path folder = dir / L"Папка с прошивкой";
  fs::create_directory(folder);
  const fs::path file = folder / L"конфигурация.txt";
  const std::vector<std::string> lines{"Вставьте строки", ":00000001FF"};
  ASSERT_EQ(writeLinesFile(utf8(file), lines), std::nullopt);
  // writeLinesFile turns each line into Windows-1251, one byte a letter, and ends each with CR LF,
  // the last one included. readFileBytes below gives these bytes back without converting them to
  // UTF-8.
  EXPECT_EQ(readBytes(file),
            "\xC2\xF1\xF2\xE0\xE2\xFC\xF2\xE5 \xF1\xF2\xF0\xEE\xEA\xE8\r\n:00000001FF\r\n");
  int err = 0;
  EXPECT_EQ(readFileBytes(utf8(file), err), readBytes(file));
  // Forward slashes, as scripts write them, reach the same file.
  std::string slashed = utf8(file);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // Unlike writeLinesFile, this adds no line ends: the file becomes exactly three bytes.
  EXPECT_EQ(writeBytesFile(slashed, "new"), std::nullopt);
  EXPECT_EQ(readBytes(file), "new");
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), file.filename());  // no leftovers
}

TEST_F(FileBoundaryTest, AnExistingFileIsReplacedKeepingItsAttributes) {
  const fs::path file = dir / L"old.txt";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before its attributes are set. The old text is longer than the new one so that overwriting
  // without truncation would leave a visible tail.
  std::ofstream(file, std::ios::binary) << "a much longer old text that must not survive";
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_EQ(writeBytesFile(utf8(file), "short"), std::nullopt);
  EXPECT_EQ(readBytes(file), "short");
  EXPECT_TRUE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(names(), std::vector<std::wstring>{L"old.txt"});
}

TEST_F(FileBoundaryTest, FilesThatCannotBeReplacedStayAsTheyWere) {
  const fs::path readOnly = dir / L"только чтение.txt";
  std::ofstream(readOnly, std::ios::binary) << "kept";
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  auto failure = writeBytesFile(utf8(readOnly), "new");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->english.find("is read-only"), std::string::npos) << failure->english;
  EXPECT_NE(failure->message.find("только для чтения"), std::string::npos);
  EXPECT_EQ(readBytes(readOnly), "kept");

  // Another program holds the file and shares it with nobody.
  const fs::path locked = dir / L"locked.txt";
  std::ofstream(locked, std::ios::binary) << "locked";
  // Share mode 0 makes every other open fail while this handle lives, for reading, writing or
  // deleting. It has to be closed before readBytes below, which could not open the file either.
  HANDLE h = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(writeBytesFile(utf8(locked), "new"));
  EXPECT_NE(writeLinesFile(utf8(locked), {"x"}), std::nullopt);
  CloseHandle(h);
  EXPECT_EQ(readBytes(locked), "locked");

  fs::create_directory(dir / L"папка");
  failure = writeBytesFile(utf8(dir / L"папка"), "new");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->english.find("is a folder, not a file"), std::string::npos);
  // The parent folder does not exist here, so the failure comes from creating a file in it. The
  // list of names at the end shows that the writer did not make the folder itself.
  failure = writeBytesFile(utf8(dir / L"нет" / L"f.txt"), "new");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->english.find("cannot create a file in the folder"), std::string::npos);

  EXPECT_EQ(names(), (std::vector<std::wstring>{L"locked.txt", L"папка", L"только чтение.txt"}));
}

TEST_F(FileBoundaryTest, AReadBackCheckSeesTheTemporaryFileAndCanRefuseIt) {
  const fs::path file = dir / L"fw.hex";
  std::ofstream(file, std::ios::binary) << "original";
  std::string seen;
  // The callback gets the bytes that were written, before the target is touched. Returning a text
  // refuses them: the text ends up in the failure message and the original stays.
  auto failure = writeBytesFile(utf8(file), "patched", [&](const std::string& written) {
    seen = written;
    return std::optional<std::string>("wrong bytes");
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->english, "the written file failed its check: wrong bytes");
  EXPECT_EQ(seen, "patched");
  EXPECT_EQ(readBytes(file), "original");
  EXPECT_EQ(names(), std::vector<std::wstring>{L"fw.hex"});
}

// Paths past the old limit of 260 characters: written whole through the long form of the path,
// or refused with nothing left behind; never cut short.
TEST_F(FileBoundaryTest, APathPastTheOldLimitIsWrittenWholeOrRefused) {
  std::wstring folder = dir.wstring();
  // Taken down through the long form too: the fixture's own clean-up cannot reach that deep.
  struct LongFolders {
    std::vector<std::wstring> made;
    std::wstring file;
    // Runs when the test body is left, also through a failed ASSERT, and so before TearDown.
    // RemoveDirectoryW takes only empty folders, hence the file first and then the folders from
    // the innermost out.
    ~LongFolders() {
      DeleteFileW((L"\\\\?\\" + file).c_str());
      for (auto it = made.rbegin(); it != made.rend(); ++it)
        RemoveDirectoryW((L"\\\\?\\" + *it).c_str());
    }
  } cleanUp;
  // Each level adds 97 characters: a backslash, 90 letters and the six of the ending. Three levels
  // make 291 and the file name with its backslash 25, so the path passes 260 wherever the
  // temporary folder is, while each single name stays below 255.
  for (int i = 0; i < 3; ++i) {
    folder += L"\\" + std::wstring(90, wchar_t(L'а' + i)) + L" папка";
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << GetLastError();
    // Recorded as soon as it exists, so if a deeper level fails, the clean-up still removes the
    // ones already made.
    cleanUp.made.push_back(folder);
  }
  const std::wstring file = folder + L"\\конфигурация таймера.txt";
  cleanUp.file = file;
  ASSERT_GT(file.size(), 309u);
  const std::vector<std::string> lines{"Вставьте строки", ":00000001FF"};
  const std::string expected =
      "\xC2\xF1\xF2\xE0\xE2\xFC\xF2\xE5 \xF1\xF2\xF0\xEE\xEA\xE8\r\n:00000001FF\r\n";
  // Passed without the long-path prefix: adding it is the job of the code under test. Only the
  // test's own calls write it out.
  const std::string path = *win32::toUtf8(file);
  ASSERT_EQ(writeLinesFile(path, lines), std::nullopt);
  int err = 0;
  EXPECT_EQ(readFileBytes(path, err), expected);
  FileFailure failure;
  EXPECT_EQ(readInputFile(path, failure), expected);
  EXPECT_EQ(readBytes(L"\\\\?\\" + file), expected);
  // Written again: the old file replaced, no temporary file left beside it.
  ASSERT_EQ(writeBytesFile(path, "new"), std::nullopt);
  EXPECT_EQ(readBytes(L"\\\\?\\" + file), "new");
  auto inFolder = [&] {
    std::vector<std::wstring> all;
    WIN32_FIND_DATAW found;
    // If the folder cannot be listed the result is empty, which fails the comparisons below
    // instead of passing them.
    HANDLE h = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return all;
    do {
      if (found.cFileName[0] != L'.') all.push_back(found.cFileName);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return all;
  };
  EXPECT_EQ(inFolder(), std::vector<std::wstring>{L"конфигурация таймера.txt"});

  // A name longer than any file system takes: refused, nothing made.
  const std::string tooLong = *win32::toUtf8(folder + L"\\" + std::wstring(300, L'я') + L".txt");
  auto refused = writeLinesFile(tooLong, lines);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->empty());
  EXPECT_EQ(inFolder(), std::vector<std::wstring>{L"конфигурация таймера.txt"});
}

TEST_F(FileBoundaryTest, ReadErrorsComeAsTheUsualErrorNumbers) {
  int err = 0;
  EXPECT_EQ(readFileBytes(utf8(dir / L"нет.hex"), err), std::nullopt);
  EXPECT_EQ(err, ENOENT);
  // Windows reports opening a folder as a file as "access denied", so EISDIR shows that folders
  // are told apart from files that are merely forbidden.
  EXPECT_EQ(readFileBytes(utf8(dir), err), std::nullopt);
  EXPECT_EQ(err, EISDIR);
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Sets the seam before the replacement for one test and clears it whatever happens.
struct ReplaceHook {
  explicit ReplaceHook(std::function<void(const std::string&)> hook) {
    // The hook is a global that outlives the test, while the lambda given to it refers to the
    // test's locals; the destructor must clear it before those go.
    replaceHookForTests = std::move(hook);
  }
  ~ReplaceHook() { replaceHookForTests = nullptr; }
};

// Another program changes the target just before it is replaced: its change stays, nothing is
// written, and no temporary file is left; whether the state was taken at the read, at a claim
// before the write, or as the write began.
TEST_F(FileBoundaryTest, AFileChangedBeforeItsReplacementKeepsTheChange) {
  const fs::path file = dir / L"прошивка.hex";
  const std::string other = "the other program's line\r\n";
  const struct {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"appended", [&] { std::ofstream(file, std::ios::app | std::ios::binary) << other; }},
      {"replaced by another program's save",
       [&] {
         // The new content arrives by a rename, so the target becomes a different file and not
         // just a longer one.
         writeFile(dir / L"другая.tmp", readBytes(file) + other);
         ASSERT_TRUE(
             MoveFileExW((dir / L"другая.tmp").c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
       }},
      {"removed", [&] { fs::remove(file); }},
  };
  enum class Taken { AtTheRead, ByAClaim, AsTheWriteBegins, WhenThereWasNone };
  for (const Taken taken :
       {Taken::AtTheRead, Taken::ByAClaim, Taken::AsTheWriteBegins, Taken::WhenThereWasNone}) {
    for (const auto& c : changes) {
      // Appending creates a missing file; the other two changes need one that is already there.
      if (taken == Taken::WhenThereWasNone && std::string(c.what) != "appended") continue;
      SCOPED_TRACE(std::string(c.what) + ", state taken " + std::to_string(int(taken)));
      fs::remove(file);
      if (taken != Taken::WhenThereWasNone) writeFile(file, "before\r\n");
      std::string expected;
      // Called from inside the write below, after the state was taken. The expected content is
      // recorded only once the change is made: for "appended" it is "before" plus the other
      // program's line, for "removed" it is empty.
      ReplaceHook hook([&](const std::string&) {
        c.make();
        expected = fs::exists(file) ? readBytes(file) : "";
      });
      // Left unfilled in the last two cases, so the writer has to take the file's state itself as
      // it begins.
      FileClaim claim;
      FileFailure failure;
      if (taken == Taken::AtTheRead) {
        ASSERT_EQ(readFileToReplace(utf8(file), claim, failure), "before\r\n") << failure.english;
      }
      if (taken == Taken::ByAClaim) claimFile(utf8(file), claim);
      const auto error = writeBytesFileReadBack(utf8(file), "ours\r\n", &claim);
      ASSERT_TRUE(error);
      // This flag tells a lost race from the other failures, such as a read-only file.
      EXPECT_TRUE(error->changed);
      EXPECT_EQ(error->english, utf8(file) + " changed while being written; nothing written");
      EXPECT_EQ(fs::exists(file) ? readBytes(file) : "", expected);
      // After "removed" the folder must be empty: the writer may not bring the file back.
      EXPECT_EQ(names(), fs::exists(file) ? std::vector<std::wstring>{L"прошивка.hex"}
                                          : std::vector<std::wstring>{});
    }
  }
  // Nothing changed since the read: written.
  writeFile(file, "before\r\n");
  // The same steps without a hook, as each round's hook is already cleared. Success here shows
  // that the refusals above come from the change and not from passing a claim.
  FileClaim claim;
  FileFailure failure;
  ASSERT_TRUE(readFileToReplace(utf8(file), claim, failure));
  EXPECT_EQ(writeBytesFileReadBack(utf8(file), "ours\r\n", &claim), std::nullopt);
  EXPECT_EQ(readBytes(file), "ours\r\n");
}

TEST_F(FileBoundaryTest, OurWritersOfOneFileTakeTurns) {
  expectOurWritersTakeTurns(dir / L"прошивка.hex");
  EXPECT_EQ(names(), std::vector<std::wstring>{L"прошивка.hex"});
}

}  // namespace
}  // namespace tc
