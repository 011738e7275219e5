#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "elements/kinds.h"
#include "hex/hex_block.h"
#include "save/file_io.h"
#include "save/save_dialog.h"
#include "save/str_list.h"
#include "tests/support/file_bytes.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class Messages : public MessagePort {
 public:
  void showMessage(const std::string& text, const std::string& caption) override {
    shown.emplace_back(text, caption);
  }
  std::vector<std::pair<std::string, std::string>> shown;
};

// A fresh folder per test.
struct TempDir {
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "timercalc-save-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// The save chain of the main window: image text -> HEX block -> HexLines; the dialog's choice goes
// through PathCell into HexLines' save input.
struct SaveChain {
  SaveChain() {
    link(block.din(0), image.dout(0));
    link(block.out(0), lines.in(THIStrList::kClear));
    link(block.out(1), lines.in(THIStrList::kInsert));
    link(lines.din(THIStrList::kLineText), block.dout(0));
    link(dialog.out(0), pathCell.in(0));
    link(pathCell.out(0), lines.in(THIStrList::kSave));
    link(lines.din(THIStrList::kFileName), pathCell.dout(0));
    block.build();
    net.makeLive();
  }
  void show(const std::string& imageText) {
    image.in(0).run(imageText);
    block.in(0).run(imageText);
  }
  void saveAs(std::optional<std::string> path) {
    port.answer(std::move(path));
    dialog.in(0).run();
  }

  Messages messages;
  ScriptedSaveDialog port;
  Network net{Platform{.messages = &messages, .saveDialog = &port}};
  THIMemory image{net};
  TClassMultiElement_3EE1F80 block{net};
  THIStrList lines{net};
  THISaveDialog dialog{net, configSaveDialogRequest()};
  THIMemory pathCell{net};
};

const std::string kAllZero = std::string(90, '0') + "FFFFFF";
const std::string kRich =
    "0168021C03C005A00000059F0A1E2D3B173B00000000FFFF3C0AFF01000A04000F1E2D3C4B5A69788700A3B6C9"
    "FFFFFF";

// Reads the records back with srecord, which rejects any record whose checksum is wrong, and
// returns the data from address 4200 on. The first line is an instruction, not a record.
std::string readBackWithSrecord(const fs::path& file, const fs::path& work) {
  std::string bytes = readBytes(file);
  size_t firstEnd = bytes.find("\r\n");
  EXPECT_NE(firstEnd, std::string::npos);
  writeBytes(work / "records.hex", bytes.substr(firstEnd + 2));
  std::string cmd = "srec_cat '" + (work / "records.hex").string() +
                    "' -Intel -offset -0x4200 -o '" + (work / "data.bin").string() +
                    "' -Binary 2>'" + (work / "srec.err").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << readBytes(work / "srec.err");
  return readBytes(work / "data.bin");
}

// EEPROM byte n at 2n, 00 at 2n + 1.
std::string wordsOf(const std::string& imageText) {
  std::string out;
  for (size_t n = 0; n + 1 < imageText.size(); n += 2) {
    out += char(std::stoi(imageText.substr(n, 2), nullptr, 16));
    out += '\0';
  }
  return out;
}

TEST(SaveFileTest, SavedBytesMatchTheGoldenFilesAndReadBackAsIntelHex) {
  const bool haveSrecord = std::system("command -v srec_cat >/dev/null 2>&1") == 0;
  for (const auto& [imageText, golden] :
       {std::pair{kAllZero, "zero_bytes.txt"}, std::pair{kRich, "rich_bytes.txt"}}) {
    TempDir dir;
    SaveChain chain;
    chain.show(imageText);
    const fs::path file = dir.path / "Config_EEPROM_nolt.txt";
    chain.saveAs(file.string());

    EXPECT_EQ(readBytes(file), readBytes(fs::path(TIMERCALC_TEST_DATA) / "hex" / golden)) << golden;
    EXPECT_TRUE(chain.messages.shown.empty());
    EXPECT_EQ(chain.pathCell.value(), TData(file.string()));
    EXPECT_EQ(entries(dir.path), std::set<std::string>{"Config_EEPROM_nolt.txt"});
    if (haveSrecord) {
      EXPECT_EQ(readBackWithSrecord(file, dir.path), wordsOf(imageText)) << golden;
    }
  }
  if (!haveSrecord) GTEST_SKIP() << "srec_cat is not installed: records not read back";
}

TEST(SaveFileTest, ReplacesWholeFilesAndKeepsWhatUsersRelyOn) {
  TempDir dir;
  SaveChain chain;

  // Before the first recomputation the list is empty: an empty file.
  const fs::path early = dir.path / "early";
  chain.saveAs(early.string());
  EXPECT_EQ(readBytes(early), "");

  // A longer old file leaves nothing behind, and its permission bits stay.
  chain.show(kAllZero);
  const fs::path file = dir.path / "config";  // no extension: used as typed
  writeBytes(file, std::string(1000, 'x'));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  chain.saveAs(file.string());
  const std::string saved = readBytes(file);
  EXPECT_EQ(saved, readBytes(fs::path(TIMERCALC_TEST_DATA) / "hex" / "zero_bytes.txt"));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
  chain.saveAs(file.string());
  EXPECT_EQ(readBytes(file), saved);  // the same state saves the same bytes

  // A symbolic link is written through: the file it leads to changes, the link stays.
  fs::create_directory(dir.path / "real");
  writeBytes(dir.path / "real" / "target.txt", "old");
  fs::create_symlink("real/target.txt", dir.path / "link.txt");
  chain.saveAs((dir.path / "link.txt").string());
  EXPECT_TRUE(fs::is_symlink(dir.path / "link.txt"));
  EXPECT_EQ(readBytes(dir.path / "real" / "target.txt"), saved);
  EXPECT_EQ(entries(dir.path / "real"), std::set<std::string>{"target.txt"});

  // A cancel writes nothing and says nothing.
  const auto before = entries(dir.path);
  chain.saveAs(std::nullopt);
  EXPECT_EQ(entries(dir.path), before);
  EXPECT_TRUE(chain.messages.shown.empty());
}

TEST(SaveFileTest, NewFilesGetTheUsualPermissions) {
  TempDir dir;
  const mode_t old = umask(022);
  EXPECT_EQ(writeLinesFile((dir.path / "new.txt").string(), {"a"}), std::nullopt);
  umask(old);
  EXPECT_EQ(fs::status(dir.path / "new.txt").permissions(), fs::perms(0644));
  EXPECT_EQ(readBytes(dir.path / "new.txt"), "a\r\n");
}

TEST(SaveFileTest, TextIsWindows1251) {
  EXPECT_EQ(toWindows1251("Замените Ёё №"),
            std::string("\xC7\xE0\xEC\xE5\xED\xE8\xF2\xE5 \xA8\xB8 \xB9"));
  EXPECT_EQ(toWindows1251(""), "");
  EXPECT_EQ(toWindows1251("日本"), std::nullopt);
  EXPECT_EQ(toWindows1251("\xC3("), std::nullopt);  // not UTF-8
}

// A failed save: the old file stays as it was, no temporary file is left, and one message says
// why. Permission bits stop nothing for root, so the failures are made by other means.
struct SaveFailureTest : ::testing::Test {
  void saveFails(const fs::path& target, const std::string& reason) {
    const auto before = entries(target.parent_path());
    lines.in(THIStrList::kSave).run(target.string());
    ASSERT_EQ(messages.shown.size(), 1u) << target;
    EXPECT_EQ(messages.shown[0].second, "Сохранение конфигурации");
    const std::string& text = messages.shown[0].first;
    EXPECT_NE(text.find("Конфигурация не сохранена в файл «" + target.string() + "»"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    EXPECT_EQ(entries(target.parent_path()), before) << text;
  }
  void fill(std::vector<std::string> text) {
    for (auto& line : text) {
      lineText.in(0).run(line);
      lines.in(THIStrList::kInsert).run(int32_t(-1));
    }
  }
  SaveFailureTest() {
    link(lines.din(THIStrList::kLineText), lineText.dout(0));
    net.makeLive();
    fill({kHexFirstLine, ":00000001FF"});
  }

  TempDir dir;
  Messages messages;
  Network net{Platform{.messages = &messages}};
  THIMemory lineText{net};
  THIStrList lines{net};
};

TEST_F(SaveFailureTest, ADirectoryOrADeviceIsNeverReplaced) {
  fs::create_directory(dir.path / "folder");
  writeBytes(dir.path / "folder" / "inside", "kept");
  saveFails(dir.path / "folder", "это папка");
  EXPECT_EQ(readBytes(dir.path / "folder" / "inside"), "kept");

  messages.shown.clear();
  saveFails("/dev/full", "не обычный файл");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SaveFailureTest, AReadOnlyFileIsNotWritten) {
  // No write bit at all: read-only even for root, who passes every access check.
  const fs::path target = dir.path / "Config_EEPROM_nolt.txt";
  writeBytes(target, "old");
  chmod(target.c_str(), 0444);
  saveFails(target, "файл «" + target.string() + "» доступен только для чтения");
  EXPECT_EQ(readBytes(target), "old");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0444));
}

TEST_F(SaveFailureTest, AMissingFolderIsReported) {
  const fs::path target = dir.path / "missing" / "Config_EEPROM_nolt.txt";
  lines.in(THIStrList::kSave).run(target.string());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].first.find("такого файла или папки нет"), std::string::npos)
      << messages.shown[0].first;
  EXPECT_EQ(entries(dir.path), std::set<std::string>{});
}

TEST_F(SaveFailureTest, ALineOutsideWindows1251IsAFailure) {
  writeBytes(dir.path / "old.txt", "old");
  fill({"日本"});
  saveFails(dir.path / "old.txt", "строку 3 нельзя записать в кодировке Windows-1251");
  EXPECT_EQ(readBytes(dir.path / "old.txt"), "old");
}

TEST_F(SaveFailureTest, AWriteErrorLeavesTheOldFile) {
  // A file size limit makes the write itself fail, as a full disk would.
  writeBytes(dir.path / "old.txt", "old");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 16;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  saveFails(dir.path / "old.txt", "файл слишком велик");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(readBytes(dir.path / "old.txt"), "old");
}

TEST_F(SaveFailureTest, AFullOrReadOnlyFileSystemLeavesTheOldFile) {
  const fs::path mnt = dir.path / "mnt";
  fs::create_directory(mnt);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  struct Unmount {
    const fs::path& at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};

  const fs::path target = mnt / "Config_EEPROM_nolt.txt";
  writeBytes(target, "old");  // takes the one page there is
  saveFails(target, "на диске нет места");
  EXPECT_EQ(readBytes(target), "old");

  messages.shown.clear();
  ASSERT_EQ(mount("tmpfs", mnt.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=4k"), 0)
      << std::strerror(errno);
  saveFails(target, "диск доступен только для чтения");
  EXPECT_EQ(readBytes(target), "old");
}

// Sets or clears an inode flag (chattr +a, +i); the error number when the file system or the
// process cannot, 0 on success.
int setInodeFlag(const fs::path& p, int flag, bool on) {
  const int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  int flags = 0;
  int err = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    err = errno;
  } else {
    flags = on ? flags | flag : flags & ~flag;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) err = errno;
  }
  close(fd);
  return err;
}

// Clears the flag again at the end, so that the folder can be removed.
struct InodeFlag {
  InodeFlag(fs::path at, int flag) : at(std::move(at)), flag(flag) {
    err = setInodeFlag(this->at, flag, true);
  }
  ~InodeFlag() { setInodeFlag(at, flag, false); }
  fs::path at;
  int flag;
  int err = 0;
};

// An append-only folder lets the temporary file be made but not renamed or removed: the save is
// refused before anything is written, instead of failing at the end and leaving the file behind.
TEST_F(SaveFailureTest, AnAppendOnlyFolderOrFileIsRefusedBeforeAnythingIsWritten) {
  const fs::path folder = dir.path / "log";
  fs::create_directory(folder);
  const fs::path target = folder / "Config_EEPROM_nolt.txt";
  writeBytes(target, "old");
  {
    InodeFlag appendOnly(folder, FS_APPEND_FL);
    if (appendOnly.err != 0)
      GTEST_SKIP() << "this file system cannot make a folder append-only (chattr +a): "
                   << std::strerror(appendOnly.err);
    saveFails(target, "в папке «" + folder.string() + "» можно только добавлять файлы");
    messages.shown.clear();
    saveFails(folder / "new.txt", "можно только добавлять файлы");
    EXPECT_EQ(readBytes(target), "old");
    auto failure = writeBytesFile(target.string(), "new");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->english, "the folder " + folder.string() +
                                    " is append-only (chattr +a): no file in it can be "
                                    "replaced; save elsewhere");
    EXPECT_EQ(entries(folder), std::set<std::string>{"Config_EEPROM_nolt.txt"});
  }
  // An immutable file is not writable at all: read-only.
  for (auto [flag, why] :
       {std::pair{FS_APPEND_FL, " is append-only or immutable (chattr +a or +i)"},
        std::pair{FS_IMMUTABLE_FL, " is read-only"}}) {
    InodeFlag onFile(target, flag);
    ASSERT_EQ(onFile.err, 0) << std::strerror(onFile.err);
    auto failure = writeBytesFile(target.string(), "new");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->english, target.string() + why);
    EXPECT_EQ(entries(folder), std::set<std::string>{"Config_EEPROM_nolt.txt"});
    EXPECT_EQ(readBytes(target), "old");
  }
}

// Should the temporary file stay anyway (here the folder turns append-only while it is checked),
// the message names it so that the user can remove it.
TEST(SaveCleanUpTest, ATemporaryFileThatCannotBeRemovedIsNamed) {
  TempDir dir;
  const fs::path target = dir.path / "fw.hex";
  writeBytes(target, "old");
  std::optional<InodeFlag> appendOnly;
  auto failure = writeBytesFile(target.string(), "new", [&](const std::string&) {
    appendOnly.emplace(dir.path, FS_APPEND_FL);
    return std::optional<std::string>("refused");
  });
  ASSERT_TRUE(failure);
  ASSERT_TRUE(appendOnly);
  if (appendOnly->err != 0)
    GTEST_SKIP() << "this file system cannot make a folder append-only (chattr +a): "
                 << std::strerror(appendOnly->err);
  std::string left;
  for (const std::string& name : entries(dir.path))
    if (name != "fw.hex") left = (dir.path / name).string();
  ASSERT_FALSE(left.empty());
  EXPECT_NE(
      failure->english.find("; the temporary file " + left + " could not be removed: remove it"),
      std::string::npos)
      << failure->english;
  EXPECT_NE(failure->message.find("временный файл «" + left + "» удалить не удалось"),
            std::string::npos)
      << failure->message;
  EXPECT_EQ(readBytes(target), "old");
  appendOnly.reset();
}

// A replaced file keeps its owner and group; one that would change hands is not replaced.
TEST(SaveOwnerTest, OwnerAndGroupAreKeptOrTheFileIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
  TempDir dir;
  chmod(dir.path.c_str(), 0777);
  const fs::path target = dir.path / "f.txt";
  writeBytes(target, "old");
  ASSERT_EQ(chown(target.c_str(), 1234, 5678), 0);
  chmod(target.c_str(), 0666);
  ASSERT_EQ(writeBytesFile(target.string(), "new"), std::nullopt);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(readBytes(target), "new");
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);

  // Another user may write the file but could not give a new one its owner.
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(4321) != 0 || setuid(4321) != 0) _exit(3);
    auto failure = writeBytesFile(target.string(), "other");
    _exit(!failure ? 0
          : failure->english == "cannot keep the owner and group of " + target.string() +
                                    ": Operation not permitted"
              ? 1
              : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readBytes(target), "new");
  EXPECT_EQ(entries(dir.path), std::set<std::string>{"f.txt"});
}

}  // namespace
}  // namespace tc
