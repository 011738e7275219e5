// The file boundary on Windows: Windows-1251 through the system's own code-page tables, paths as
// UTF-16 through the wide calls, and the target replaced by ReplaceFileW or MoveFileExW from a
// temporary file that nobody else can open while it is written.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "save/file_io.h"
#include "save/file_replace.h"
#include "save/win32_text.h"

namespace tc {

namespace {

constexpr UINT kWindows1251 = 1251;

// The CRT's errno for the common Windows errors, so callers report them as on other systems.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

// The system's own words for an error, in the user's language or in English.
std::string systemReason(DWORD error, bool english) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = 0;
  if (english)
    n = FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  if (n == 0)
    n = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string reason;
  if (n > 0) {
    std::wstring w(text, n);
    while (!w.empty() &&
           (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ' || w.back() == L'.'))
      w.pop_back();
    reason = win32::toUtf8(w).value_or("");
  }
  if (text) LocalFree(text);
  if (reason.empty()) reason = "error " + std::to_string(error);
  return reason;
}

FileFailure failure(const std::string& russian, const std::string& english, DWORD error) {
  const int err = errnoOf(error);
  return FileFailure{
      russian + ": " + (err == EIO ? systemReason(error, false) : russianReason(err)),
      english + ": " + systemReason(error, true)};
}

std::string quoted(const std::string& path) { return "«" + path + "»"; }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The folder part of a path as the user wrote it; "." when there is none.
std::string folderOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);  // "C:name"
    return ".";
  }
  if (cut == 0 || (cut == 2 && path[1] == ':')) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::string nameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') return path.substr(2);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The full path with the system's own separators ("C:\\folder\\name"), as the file calls expect.
std::wstring fullPath(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD used = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (used == 0 || used >= n) return path;
  full.resize(used);
  return full;
}

// What the temporary file's name adds to the target's: "~", "." and "xxxxxx.tmp".
constexpr size_t kTemporaryExtra = 12;

// A full path as the file calls take it whole at any length. Past MAX_PATH the ordinary form is
// refused or, by some calls, cut; the extended-length form ("\\?\C:\..." or
// "\\?\UNC\server\share\...") goes up to 32,767 characters. It is used only where needed
// (`longForm`): it also makes the system take names such as "con" as plain file names.
std::wstring systemPath(const std::wstring& full, bool longForm) {
  if (!longForm || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Whether a path, or a temporary file beside it, is too long for the ordinary form.
bool needsLongForm(const std::wstring& full) { return full.size() + kTemporaryExtra >= MAX_PATH; }

// The path a file is opened by: full, and in the long form where it is needed.
std::wstring openPath(const std::wstring& path) {
  const std::wstring full = fullPath(path);
  return systemPath(full, needsLongForm(full));
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = INVALID_HANDLE_VALUE; }
  Handle& operator=(Handle&& other) noexcept {
    adopt(other);
    return *this;
  }
  ~Handle() { close(); }
  HANDLE get() const { return h_; }
  // Takes over another's handle.
  void adopt(Handle& other) {
    close();
    h_ = other.h_;
    other.h_ = INVALID_HANDLE_VALUE;
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  bool close() {
    if (!valid()) return true;
    bool ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

std::optional<std::string> readAll(HANDLE h, DWORD& error) {
  std::string bytes;
  char buf[65536];
  while (true) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      error = GetLastError();
      return std::nullopt;
    }
    if (n == 0) return bytes;
    bytes.append(buf, n);
  }
}

std::optional<FileFailure> writeAll(HANDLE h, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr))
      return failure("ошибка записи", "write error", GetLastError());
    done += n;
  }
  if (!FlushFileBuffers(h)) return failure("ошибка записи", "write error", GetLastError());
  return std::nullopt;
}

// The temporary file as the disk now holds it, read through our own handle (nobody else may open
// it), compared with what was written and checked.
std::optional<FileFailure> readBack(HANDLE h, std::string_view bytes, const ReadBackCheck& check) {
  DWORD error = 0;
  std::optional<std::string> written;
  LARGE_INTEGER start{};
  if (SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
    written = readAll(h, error);
  else
    error = GetLastError();
  if (!written) return failure("не удалось прочитать записанный файл", "cannot read back", error);
  std::optional<std::string> problem;
  if (*written != bytes)
    problem = "the file does not read back as written";
  else if (check)
    problem = check(*written);
  if (!problem) return std::nullopt;
  return FileFailure{"записанный файл не прошёл проверку: " + *problem,
                     "the written file failed its check: " + *problem};
}

// A new temporary file beside the target, opened with no sharing and written through to the disk.
Handle createTemporary(const std::wstring& folder, const std::wstring& name, std::wstring& temp,
                       DWORD& error) {
  std::random_device seed;
  std::mt19937 rng(seed());
  const std::wstring base = folder + L"\\~" + name.substr(0, 200) + L".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t suffix[16];
    swprintf(suffix, 16, L"%06x.tmp", unsigned(rng() & 0xFFFFFF));
    temp = base + suffix;
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (h != INVALID_HANDLE_VALUE) return Handle(h);
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return Handle();
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool sameState(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return sameFile(a, b) && a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
         a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

// Opens an existing file for `access`, shared in every way so that nobody else is hindered.
Handle openShared(const std::wstring& path, DWORD access) {
  return Handle(CreateFileW(path.c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Waits for the named mutex and gives it owned; nothing when it cannot be made, and then only
// the state is compared. An abandoned mutex is ours all the same: its owner ended without
// replacing anything.
HANDLE ownMutex(const wchar_t* name) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex && WaitForSingleObject(mutex, INFINITE) == WAIT_FAILED) {
    CloseHandle(mutex);
    mutex = nullptr;
  }
  return mutex;
}

void letGo(HANDLE& mutex) {
  if (!mutex) return;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  mutex = nullptr;
}

// The mutex that stands for a path as written, whatever is there: ReplaceFileW leaves the name
// without a file for a moment, and a writer of the same path must not take that for a new file.
HANDLE ownPathMutex(const std::wstring& path) {
  std::wstring upper = path;
  if (!upper.empty()) CharUpperBuffW(upper.data(), DWORD(upper.size()));
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : upper) hash = (hash ^ std::uint64_t(c)) * 1099511628211ull;
  wchar_t name[64];
  swprintf(name, 64, L"Local\\timercalc-path-%016llx", (unsigned long long)hash);
  return ownMutex(name);
}

}  // namespace

// A handle on the file itself, or a lock on part of it, would stop ReplaceFileW from replacing it;
// so the locks are named mutexes, one for the path and one for the file by its volume and index
// (the same file may have other names), and nothing of the file stays open. The state is its
// index, size and last-write time.
struct FileClaim::Held {
  bool known = false;                 // false: the state could not be taken, and is not compared
  bool existed = false;               // there was a file
  BY_HANDLE_FILE_INFORMATION info{};  // its state once locked
  HANDLE pathMutex = nullptr;         // owned while the claim lasts
  HANDLE fileMutex = nullptr;         // owned while the claim lasts, taken after pathMutex
  ~Held() {
    letGo(fileMutex);
    letGo(pathMutex);
  }
};

FileClaim::FileClaim() = default;
FileClaim::~FileClaim() = default;
void FileClaim::hold(std::unique_ptr<Held> held) { held_ = std::move(held); }

namespace {

// Waits for the mutexes that stand for `path` and for its file. The writer waited for may have
// put a new file in its place meanwhile, so once it is owned the path must still name the same
// file; otherwise the new one is claimed instead. Gives the file opened anew for `access` once
// owned (nothing when there is none, with `held.existed` false), or the error.
Handle claimPath(const std::wstring& path, DWORD access, FileClaim::Held& held, DWORD& error) {
  held.pathMutex = ownPathMutex(path);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    Handle first = openShared(path, FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!first.valid() || !GetFileInformationByHandle(first.get(), &info)) {
      error = GetLastError();
      if (!first.valid() && isMissing(error)) {
        held.known = true;
        held.existed = false;
        error = 0;
      }
      return Handle();
    }
    const bool disk = GetFileType(first.get()) == FILE_TYPE_DISK &&
                      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    first.close();
    if (disk) {
      wchar_t name[64];
      swprintf(name, 64, L"Local\\timercalc-file-%08lx-%08lx%08lx",
               (unsigned long)info.dwVolumeSerialNumber, (unsigned long)info.nFileIndexHigh,
               (unsigned long)info.nFileIndexLow);
      held.fileMutex = ownMutex(name);
    }
    Handle file = openShared(path, access);
    BY_HANDLE_FILE_INFORMATION now{};
    if (file.valid() && GetFileInformationByHandle(file.get(), &now) && sameFile(now, info)) {
      held.known = true;
      held.existed = true;
      held.info = now;
      return file;
    }
    error = GetLastError();
    letGo(held.fileMutex);
    if (!file.valid() && !isMissing(error)) return Handle();
  }
  error = ERROR_BUSY;
  return Handle();
}

// The new file takes the target's place: an existing target through ReplaceFileW, which keeps
// its attributes and security; a new one through MoveFileExW, written through to the disk.
// With a claim, a target that is not as claimed any more is left as it is and `changed` set: one
// removed or made meanwhile shows in these calls too, and one changed in its place shows to the
// last look just before them.
bool putInPlace(const std::wstring& temp, const std::wstring& target, bool exists,
                const FileClaim::Held& claimed, DWORD& error, bool& changed) {
  if (claimed.known) {
    Handle now = openShared(target, FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool there = now.valid() && GetFileInformationByHandle(now.get(), &info);
    if (!there && !isMissing(error = GetLastError())) return false;
    now.close();
    if (there != claimed.existed || (there && !sameState(info, claimed.info))) {
      changed = true;
      return false;
    }
    exists = claimed.existed;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (exists) {
      if (ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr))
        return true;
      error = GetLastError();
      // Gone meanwhile: the move below makes it anew.
      if (error != ERROR_FILE_NOT_FOUND) return false;
      if ((changed = claimed.known)) return false;
      exists = false;
    } else {
      if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
      error = GetLastError();
      // Made meanwhile by someone else: replace it the safe way.
      if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
      if ((changed = claimed.known)) return false;
      exists = true;
    }
  }
  return false;
}

}  // namespace

std::optional<FileFailure> detail::replaceFile(const std::string& path, std::string_view bytes,
                                               const ReadBackCheck& check, bool readBackAsked,
                                               const FileClaim* claim) {
  if (path.empty() || isSeparator(path.back()))
    return FileFailure{"не указано имя файла", "no file name given"};
  FileClaim ownClaim;
  if (!claim || !claim->held()) {
    claimFile(path, ownClaim);
    claim = &ownClaim;
  }
  std::optional<std::wstring> given = win32::toUtf16(path);
  if (!given)
    return FileFailure{"имя файла не в кодировке UTF-8", "the file name is not valid UTF-8"};
  // One form for the target, its folder and the temporary file beside it: a long path is
  // written whole or refused, never cut.
  const std::wstring fullTarget = fullPath(*given);
  const bool longForm = needsLongForm(fullTarget);
  const std::wstring wide = systemPath(fullTarget, longForm);

  const DWORD attributes = GetFileAttributesW(wide.c_str());
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      return failure("не удалось открыть " + quoted(path), "cannot open " + path, error);
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return FileFailure{quoted(path) + " — это папка, а не файл", path + " is a folder, not a file"};
  } else if (attributes & FILE_ATTRIBUTE_READONLY) {
    return FileFailure{"файл " + quoted(path) + " только для чтения",
                       path + " is read-only; nothing written"};
  }
  if (nameOf(path).empty()) return FileFailure{"не указано имя файла", "no file name given"};
  if (exists) {
    // A file that another program holds without sharing cannot be replaced: find that out
    // before anything is written (ReplaceFileW would fail only after moving files about).
    Handle probe(CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid())
      return failure("не удалось открыть " + quoted(path), "cannot open " + path, GetLastError());
  }

  const std::string folder = folderOf(path);
  const std::wstring wideFolder = systemPath(fullPath(*win32::toUtf16(folder)), longForm);
  std::wstring temp;
  DWORD error = 0;
  Handle file = createTemporary(wideFolder, *win32::toUtf16(nameOf(path)), temp, error);
  if (!file.valid())
    return failure("не удалось создать файл в папке " + quoted(folder),
                   "cannot create a file in the folder " + folder, error);

  std::optional<FileFailure> problem = writeAll(file.get(), bytes);
  if (!problem && (readBackAsked || check)) problem = readBack(file.get(), bytes, check);
  if (!file.close() && !problem) problem = failure("ошибка записи", "write error", GetLastError());
  // ReplaceFileW keeps these on Windows; set them anyway, as not every implementation does.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (!problem && exists && (attributes & kKept))
    SetFileAttributesW(temp.c_str(), attributes & kKept);
  if (!problem && replaceHookForTests) replaceHookForTests(path);
  bool changed = false;
  if (!problem && !putInPlace(temp, wide, exists, *claim->held(), error, changed))
    problem = changed
                  ? detail::changedMeanwhile(path)
                  : failure("не удалось заменить " + quoted(path), "cannot replace " + path, error);
  if (problem && !DeleteFileW(temp.c_str()))
    detail::noteLeftBehind(*problem, win32::toUtf8(temp).value_or("?"));
  return problem;
}

// Windows has no signal for a file-size limit.
void ignoreFileSizeSignal() {}

namespace {

// The rest of readInputFile once `h` is open; a file given by name must be on a disk and within
// the limit.
std::optional<std::string> readOpened(HANDLE h, bool named, const std::string& path,
                                      FileFailure& failure) {
  auto fail = [&](FileFailure why) {
    failure = std::move(why);
    return std::nullopt;
  };
  auto failErr = [&](int err) { return fail(detail::inputError(path, err)); };
  auto tooLong = [&] { return fail(detail::inputTooLong(path)); };
  if (named) {
    // Devices and pipes given by name are refused: reading them may never end.
    if (GetFileType(h) != FILE_TYPE_DISK) return fail(detail::inputNotRegular(path));
    LARGE_INTEGER size{};
    if (GetFileSizeEx(h, &size) && std::uint64_t(size.QuadPart) > kMaxInputBytes) return tooLong();
  }
  // A file that grows while it is read stops at the same limit.
  std::string bytes;
  char buf[65536];
  while (true) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // the writer is done
      return failErr(errnoOf(error));
    }
    if (n == 0) break;
    if (bytes.size() + n > kMaxInputBytes) return tooLong();
    bytes.append(buf, n);
  }
  return bytes;
}

// A folder cannot be opened as a file; said so rather than as a denied access.
bool isFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::optional<std::string> readInputFile(const std::string& path, FileFailure& failure) {
  if (path == "-") {
    const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return std::string();  // none: empty
    return readOpened(h, false, path, failure);
  }
  std::optional<std::wstring> wide = win32::toUtf16(path);
  if (wide) wide = openPath(*wide);
  int err = !wide ? ENOENT : isFolder(*wide) ? EISDIR : 0;
  Handle file;
  if (!err) {
    file = openShared(*wide, GENERIC_READ);
    if (!file.valid()) err = errnoOf(GetLastError());
  }
  if (err) {
    failure = detail::inputError(path, err);
    return std::nullopt;
  }
  return readOpened(file.get(), true, path, failure);
}

std::optional<std::string> readFileToReplace(const std::string& path, FileClaim& claim,
                                             FileFailure& failure) {
  if (path == "-") return readInputFile(path, failure);
  std::optional<std::wstring> wide = win32::toUtf16(path);
  if (!wide) {
    failure = detail::inputError(path, ENOENT);
    return std::nullopt;
  }
  wide = openPath(*wide);
  if (isFolder(*wide)) {
    failure = detail::inputError(path, EISDIR);
    return std::nullopt;
  }
  auto held = std::make_unique<FileClaim::Held>();
  DWORD error = 0;
  Handle file = claimPath(*wide, GENERIC_READ, *held, error);
  if (!file.valid()) {
    failure = detail::inputError(path, held->known ? ENOENT : errnoOf(error));
    return std::nullopt;
  }
  std::optional<std::string> bytes = readOpened(file.get(), true, path, failure);
  if (bytes) claim.hold(std::move(held));
  return bytes;
}

void claimFile(const std::string& path, FileClaim& claim) {
  auto held = std::make_unique<FileClaim::Held>();
  DWORD error = 0;
  // A path that cannot be opened is left to the writer, which says why.
  if (std::optional<std::wstring> wide = win32::toUtf16(path))
    (void)claimPath(openPath(*wide), FILE_READ_ATTRIBUTES, *held, error);
  if (error) held->known = false;
  claim.hold(std::move(held));
}

std::optional<std::string> readFileBytes(const std::string& path, int& err) {
  std::optional<std::wstring> wide = win32::toUtf16(path);
  if (!wide) {
    err = ENOENT;
    return std::nullopt;
  }
  wide = openPath(*wide);
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    err = EISDIR;
    return std::nullopt;
  }
  Handle file(CreateFileW(wide->c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    err = errnoOf(GetLastError());
    return std::nullopt;
  }
  DWORD error = 0;
  std::optional<std::string> bytes = readAll(file.get(), error);
  if (!bytes) err = errnoOf(error);
  return bytes;
}

std::optional<std::string> toWindows1251(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  std::optional<std::wstring> wide = win32::toUtf16(utf8);
  if (!wide) return std::nullopt;
  // No best fit: a character without its own place in the code page is refused, not replaced
  // by a look-alike or "?".
  const int n = WideCharToMultiByte(kWindows1251, WC_NO_BEST_FIT_CHARS, wide->data(),
                                    int(wide->size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(size_t(n), '\0');
  BOOL usedDefault = FALSE;
  if (WideCharToMultiByte(kWindows1251, WC_NO_BEST_FIT_CHARS, wide->data(), int(wide->size()),
                          out.data(), n, nullptr, &usedDefault) != n ||
      usedDefault)
    return std::nullopt;
  return out;
}

}  // namespace tc
