// The file boundary on Linux: POSIX files, the target replaced by rename from a temporary file
// beside it that keeps the old file's bits, owner and group.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "save/file_io.h"
#include "save/file_replace.h"

namespace tc {

namespace {

// Reads `fd` to its end; false, with the error number in `err`, when a read fails, and with
// `tooLong` set once more than `limit` bytes arrive.
bool readAll(int fd, std::string& bytes, int& err, std::size_t limit, bool& tooLong) {
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    if (n == 0) return true;
    if (bytes.size() + size_t(n) > limit) {
      tooLong = true;
      return false;
    }
    bytes.append(buf, size_t(n));
  }
}

// A large file's bytes are written into fresh memory page by page; asking for huge pages turns
// thousands of page faults into a few, which was half of reading a large firmware file.
void preferHugePages(std::string& bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  if (bytes.capacity() < 2 * kHuge) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t to = (begin + bytes.capacity()) & ~(kHuge - 1);
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

std::optional<std::string> readFileBytes(const std::string& path, int& err) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  std::string bytes;
  bool tooLong = false;
  bool ok = readAll(fd, bytes, err, bytes.max_size(), tooLong);
  close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

void ignoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

namespace {

// The rest of readInputFile once `fd` is open on `path`, non-blocking.
std::optional<std::string> readOpened(int fd, const std::string& path, FileFailure& failure) {
  auto fail = [&](FileFailure why) {
    failure = std::move(why);
    return std::nullopt;
  };
  auto failErr = [&](int err) { return fail(detail::inputError(path, err)); };
  auto tooLong = [&] { return fail(detail::inputTooLong(path)); };

  struct stat st {};
  if (fstat(fd, &st) != 0) return failErr(errno);
  if (S_ISDIR(st.st_mode)) return failErr(EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(detail::inputNotRegular(path));
  if (std::uintmax_t(st.st_size) > kMaxInputBytes) return tooLong();
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  bytes.reserve(size_t(st.st_size));
  preferHugePages(bytes);
  // A file that grows while it is read stops at the same limit.
  int err = 0;
  bool overLimit = false;
  if (!readAll(fd, bytes, err, kMaxInputBytes, overLimit))
    return overLimit ? tooLong() : failErr(err);
  return bytes;
}

// Non-blocking, so that opening a FIFO with no writer returns at once and is refused.
int openInput(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

std::optional<std::string> readInputFile(const std::string& path, FileFailure& failure) {
  if (path == "-") {
    std::string bytes;
    int err = 0;
    bool overLimit = false;
    if (!readAll(STDIN_FILENO, bytes, err, kMaxInputBytes, overLimit)) {
      failure = overLimit ? detail::inputTooLong(path) : detail::inputError(path, err);
      return std::nullopt;
    }
    return bytes;
  }
  int fd = openInput(path);
  if (fd < 0) {
    failure = detail::inputError(path, errno);
    return std::nullopt;
  }
  std::optional<std::string> bytes = readOpened(fd, path, failure);
  close(fd);
  return bytes;
}

// The lock is flock on the file itself, which our other writers take too; the state is its stat.
struct FileClaim::Held {
  bool known = false;    // false: the state could not be taken, and is not compared
  bool existed = false;  // there was a file
  struct stat st {};     // its state once locked
  int fd = -1;           // open on it, holding the lock; -1 for none
  ~Held() {
    if (fd >= 0) close(fd);
  }
};

FileClaim::FileClaim() = default;
FileClaim::~FileClaim() = default;
void FileClaim::hold(std::unique_ptr<Held> held) { held_ = std::move(held); }

namespace {

// Opens `path` and waits for its lock. The writer waited for may have put a new file in its place
// meanwhile, so once locked the path must still name the file locked; otherwise the new one is
// claimed instead. A regular file is locked; anything else is only looked at, since no writer
// replaces it. Gives the error number when the file cannot be looked at or opened.
int claimPath(const std::string& path, FileClaim::Held& held) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Only a regular file is opened: opening a device may do something.
    struct stat named {};
    const bool there = stat(path.c_str(), &named) == 0;
    if (!there && errno != ENOENT) return errno;
    if (!there || !S_ISREG(named.st_mode)) {
      held.known = true;
      held.existed = there;
      held.st = named;
      return 0;
    }
    const int fd = openInput(path);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // removed meanwhile
      return errno;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      const int err = errno;
      close(fd);
      return err;
    }
    bool locked = false;
    if (S_ISREG(st.st_mode)) {
      while (!(locked = flock(fd, LOCK_EX) == 0) && errno == EINTR) {
      }
    }
    struct stat now {};
    if (!locked || (stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
                    now.st_ino == st.st_ino && fstat(fd, &st) == 0)) {
      held.known = true;
      held.existed = true;
      held.st = st;
      held.fd = fd;
      return 0;
    }
    close(fd);
  }
  return EBUSY;
}

bool sameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

std::optional<std::string> readFileToReplace(const std::string& path, FileClaim& claim,
                                             FileFailure& failure) {
  if (path == "-") return readInputFile(path, failure);
  auto held = std::make_unique<FileClaim::Held>();
  if (const int err = claimPath(path, *held)) {
    failure = detail::inputError(path, err);
    return std::nullopt;
  }
  // Not a regular file: refused as any input is.
  if (held->fd < 0) return readInputFile(path, failure);
  std::optional<std::string> bytes = readOpened(held->fd, path, failure);
  if (bytes) claim.hold(std::move(held));
  return bytes;
}

void claimFile(const std::string& path, FileClaim& claim) {
  auto held = std::make_unique<FileClaim::Held>();
  // A path that cannot be opened is left to the writer, which says why.
  if (claimPath(path, *held) != 0) held->known = false;
  claim.hold(std::move(held));
}

namespace {

std::string quoted(const std::string& path) { return "«" + path + "»"; }

// strerror gives English text as long as nobody has set a locale, as the command line does not.
FileFailure failure(const std::string& russian, const std::string& english, int err) {
  return FileFailure{russian + ": " + russianReason(err), english + ": " + std::strerror(err)};
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Target {
  std::string path;  // the file to replace, symbolic links followed
  bool exists = false;
  struct stat st {};
};

// Follows symbolic links to the file that is to be replaced; a link that leads nowhere yet gives
// the path it names, so the file is made there.
std::optional<FileFailure> resolve(const std::string& path, Target& target) {
  std::string p = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) break;  // a new file; a missing folder shows when the file is made
      return failure("не удалось открыть " + quoted(p), "cannot open " + p, errno);
    }
    if (!S_ISLNK(st.st_mode)) {
      target.exists = true;
      target.st = st;
      break;
    }
    if (hops == 40)
      return failure("не удалось открыть " + quoted(path), "cannot open " + path, ELOOP);
    std::string link(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    ssize_t n = readlink(p.c_str(), link.data(), link.size());
    if (n < 0)
      return failure("не удалось прочитать ссылку " + quoted(p), "cannot read the link " + p,
                     errno);
    link.resize(size_t(n));
    p = (!link.empty() && link[0] == '/') ? link : folderOf(p) + "/" + link;
  }
  target.path = p;
  if (target.exists && S_ISDIR(target.st.st_mode))
    return FileFailure{quoted(p) + " — это папка, а не файл", p + " is a folder, not a file"};
  if (target.exists && !S_ISREG(target.st.st_mode))
    return FileFailure{quoted(p) + " — это не обычный файл", p + " is not a regular file"};
  // Root may write anything, so a file with no write bit at all counts as read-only too.
  if (target.exists) {
    const bool writable = access(p.c_str(), W_OK) == 0;
    if (!writable && errno == EROFS)
      return failure("не удалось записать " + quoted(p), "cannot write " + p, EROFS);
    if (!writable || (target.st.st_mode & 0222) == 0)
      return FileFailure{"файл " + quoted(p) + " доступен только для чтения", p + " is read-only"};
  }
  if (nameOf(p).empty()) return FileFailure{"не указано имя файла", "no file name given"};
  return std::nullopt;
}

// The inode flags of a file or folder; 0 where the file system keeps none.
int inodeFlags(const std::string& path, bool folder) {
  int fd =
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return 0;
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
  close(fd);
  return flags;
}

// An append-only or immutable folder lets a file be made but never renamed or removed, so the
// replacement would fail at its last step and could not clean up after itself; such a file
// cannot be replaced either. Both are refused before anything is written.
std::optional<FileFailure> protectedByFlags(const Target& target, const std::string& folder) {
  const int folderFlags = inodeFlags(folder, true);
  if (folderFlags & FS_APPEND_FL)
    return FileFailure{
        "в папке " + quoted(folder) +
            " можно только добавлять файлы (атрибут «a»): заменить файл в ней нельзя",
        "the folder " + folder +
            " is append-only (chattr +a): no file in it can be replaced; save elsewhere"};
  if (folderFlags & FS_IMMUTABLE_FL)
    return FileFailure{"папка " + quoted(folder) + " защищена от изменений (атрибут «i»)",
                       "the folder " + folder + " is immutable (chattr +i); save elsewhere"};
  if (target.exists) {
    const int fileFlags = inodeFlags(target.path, false);
    if (fileFlags & (FS_APPEND_FL | FS_IMMUTABLE_FL))
      return FileFailure{"файл " + quoted(target.path) + " защищён от замены (атрибут «a» или «i»)",
                         target.path + " is append-only or immutable (chattr +a or +i)"};
  }
  return std::nullopt;
}

std::optional<FileFailure> writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("ошибка записи", "write error", errno);
    }
    done += size_t(n);
  }
  if (fsync(fd) != 0) return failure("ошибка записи", "write error", errno);
  return std::nullopt;
}

// Whether the file holds exactly `bytes`, read a piece at a time; nothing, with the system's error
// number in `err`, when it cannot be read.
std::optional<bool> readsBackAs(const std::string& path, std::string_view bytes, int& err) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  char buf[65536];
  std::size_t at = 0;
  std::optional<bool> same = true;
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      same = std::nullopt;
      break;
    }
    if (n == 0) {
      same = at == bytes.size();
      break;
    }
    if (std::size_t(n) > bytes.size() - at ||
        bytes.compare(at, std::size_t(n), buf, std::size_t(n)) != 0) {
      same = false;
      break;
    }
    at += std::size_t(n);
  }
  close(fd);
  return same;
}

// The temporary file as the disk now holds it, compared with what was written and, with a `check`,
// checked. Read once: whole for a check, else a piece at a time.
std::optional<FileFailure> readBack(const std::string& temp, std::string_view bytes,
                                    const ReadBackCheck& check) {
  int err = 0;
  std::optional<std::string> problem;
  if (check) {
    std::optional<std::string> written = readFileBytes(temp, err);
    if (!written) return failure("не удалось прочитать записанный файл", "cannot read back", err);
    if (*written != bytes)
      problem = "the file does not read back as written";
    else
      problem = check(*written);
  } else {
    std::optional<bool> same = readsBackAs(temp, bytes, err);
    if (!same) return failure("не удалось прочитать записанный файл", "cannot read back", err);
    if (!*same) problem = "the file does not read back as written";
  }
  if (!problem) return std::nullopt;
  return FileFailure{"записанный файл не прошёл проверку: " + *problem,
                     "the written file failed its check: " + *problem};
}

// Whether the file's contents may have changed: rename changes the change time, so that is left
// out once the file has been renamed.
bool sameContents(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

FileFailure cannotReplace(const std::string& target, int err) {
  return failure("не удалось заменить " + quoted(target), "cannot replace " + target, err);
}

// Puts the new file in the target's place; the target must still be as claimed. A file that
// another program changed, replaced or removed meanwhile, or made where there was none, is left
// as it is. Our own writers wait for the claim's lock, so only others can change it. A new file
// takes its name only where none is; an old one trades places with the new file, and is looked
// at once more through the claim's descriptor: a change that came after the last look by name
// is then put back too, and only a write that lands in the old file after that is beyond reach.
// `keepTemp` is set when the temporary name holds the other program's file and must stay.
std::optional<FileFailure> putInPlace(const std::string& temp, const std::string& target,
                                      const std::string& shown, const FileClaim::Held& claimed,
                                      bool& keepTemp) {
  if (claimed.known) {
    struct stat now {};
    const bool there = stat(target.c_str(), &now) == 0;
    if (!there && errno != ENOENT)
      return failure("не удалось открыть " + quoted(target), "cannot open " + target, errno);
    if (there != claimed.existed || (there && !sameState(now, claimed.st)))
      return detail::changedMeanwhile(shown);
    if (!claimed.existed) {
      if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
      if (errno == EEXIST) return detail::changedMeanwhile(shown);
      // A file system without the no-replace rename takes the plain one, just checked.
      if (errno != EINVAL && errno != ENOSYS) return cannotReplace(target, errno);
    } else if (claimed.fd >= 0) {
      if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        struct stat old {};
        if (fstat(claimed.fd, &old) == 0 && sameContents(old, claimed.st)) {
          (void)unlink(temp.c_str());  // the old file, now under the temporary name
          return std::nullopt;
        }
        if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
          return detail::changedMeanwhile(shown);
        keepTemp = true;
        FileFailure lost = detail::changedMeanwhile(shown);
        lost.message += "; его изменённый вид сохранён в «" + temp + "», верните его на место";
        lost.english = shown + " changed while being written, and its changed form is now " + temp +
                       ": put it back in its place";
        return lost;
      }
      if (errno != EINVAL && errno != ENOSYS) return cannotReplace(target, errno);
    }
  }
  if (rename(temp.c_str(), target.c_str()) != 0) return cannotReplace(target, errno);
  return std::nullopt;
}

}  // namespace

// Text and binary files are replaced the same way: a temporary file beside the target, filled,
// synced, read back when asked, and renamed over it.
std::optional<FileFailure> detail::replaceFile(const std::string& path, std::string_view bytes,
                                               const ReadBackCheck& check, bool readBackAsked,
                                               const FileClaim* claim) {
  if (path.empty()) return FileFailure{"не указано имя файла", "no file name given"};
  FileClaim ownClaim;
  if (!claim || !claim->held()) {
    claimFile(path, ownClaim);
    claim = &ownClaim;
  }

  Target target;
  if (auto error = resolve(path, target)) return error;

  const std::string folder = folderOf(target.path);
  if (auto error = protectedByFlags(target, folder)) return error;
  // A hidden name beside the target; cut so that it stays within the longest file name.
  std::string temp = folder + "/." + nameOf(target.path).substr(0, 200) + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    return failure("не удалось создать файл в папке " + quoted(folder),
                   "cannot create a file in the folder " + folder, errno);

  // mkostemp makes the file private; give it the old file's owner, group and bits, or the bits of
  // a new file. A file that would change hands is not replaced.
  std::optional<FileFailure> error;
  if (target.exists) {
    if (fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
      struct stat made {};
      if (fstat(fd, &made) != 0 || made.st_uid != target.st.st_uid ||
          made.st_gid != target.st.st_gid)
        error = failure("нельзя сохранить владельца и группу файла " + quoted(target.path),
                        "cannot keep the owner and group of " + target.path, EPERM);
    }
    (void)fchmod(fd, target.st.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    (void)fchmod(fd, 0666 & ~mask);
  }

  if (!error) error = writeAll(fd, bytes);
  if (close(fd) != 0 && !error) error = failure("ошибка записи", "write error", errno);
  if (!error && (readBackAsked || check)) error = readBack(temp, bytes, check);
  if (!error && replaceHookForTests) replaceHookForTests(target.path);
  bool keepTemp = false;
  if (!error) error = putInPlace(temp, target.path, path, *claim->held(), keepTemp);
  if (error) {
    if (!keepTemp && unlink(temp.c_str()) != 0) detail::noteLeftBehind(*error, temp);
    return error;
  }

  // Make the new name last too; the file is already in place, so a failure here changes nothing.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)fsync(dir);
    close(dir);
  }
  return std::nullopt;
}

}  // namespace tc
