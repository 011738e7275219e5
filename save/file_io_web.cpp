// The file boundary in the browser: a file is read from the bytes the user handed the page, and a
// replaced file becomes a download. The reasons in Russian and the text file's bytes are shared
// with the desktop (save/file_io_common.cpp).

#include <cerrno>

#include "save/file_io.h"
#include "save/file_replace.h"
#include "save/web_files.h"

namespace tc {

namespace {

struct HandedIn {
  std::string name;
  std::string bytes;
  bool present = false;
};

HandedIn& handedIn() {
  static HandedIn file;
  return file;
}

web::Download& download() {
  static web::Download sink;
  return sink;
}

// The window's commands name a file "./-" where a path could be taken for standard input.
std::string plainName(const std::string& path) {
  return path.starts_with("./") ? path.substr(2) : path;
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const std::string* bytesOf(const std::string& path) {
  const HandedIn& file = handedIn();
  if (!file.present || (path != file.name && plainName(path) != file.name)) return nullptr;
  return &file.bytes;
}

}  // namespace

namespace web {

void handInFile(const std::string& name, std::string bytes) {
  handedIn() = HandedIn{name, std::move(bytes), true};
}

void letGoOfFile() { handedIn() = HandedIn{}; }

void setDownload(Download sink) { download() = std::move(sink); }

}  // namespace web

std::optional<std::string> readFileBytes(const std::string& path, int& err) {
  if (const std::string* bytes = bytesOf(path)) return *bytes;
  err = ENOENT;
  return std::nullopt;
}

void ignoreFileSizeSignal() {}

std::optional<std::string> readInputFile(const std::string& path, FileFailure& failure) {
  const std::string* bytes = bytesOf(path);
  if (!bytes) {
    failure = detail::inputError(path, ENOENT);
    return std::nullopt;
  }
  if (bytes->size() > kMaxInputBytes) {
    failure = detail::inputTooLong(path);
    return std::nullopt;
  }
  return *bytes;
}

// Nothing else writes the page's files, so there is nothing to lock or compare.
struct FileClaim::Held {};

FileClaim::FileClaim() = default;
FileClaim::~FileClaim() = default;
void FileClaim::hold(std::unique_ptr<Held> held) { held_ = std::move(held); }

std::optional<std::string> readFileToReplace(const std::string& path, FileClaim&,
                                             FileFailure& failure) {
  return readInputFile(path, failure);
}

void claimFile(const std::string&, FileClaim&) {}

// The bytes are checked as the desktop checks a file read back, then handed to the page; nothing
// is ever written over, so there is nothing to put back on a failure.
std::optional<FileFailure> detail::replaceFile(const std::string& path, std::string_view bytes,
                                               const ReadBackCheck& check, bool, const FileClaim*) {
  const std::string name = nameOf(path);
  if (name.empty()) return FileFailure{"не указано имя файла", "no file name given"};
  if (check) {
    if (std::optional<std::string> problem = check(std::string(bytes)))
      return FileFailure{"записанный файл не прошёл проверку: " + *problem,
                         "the written file failed its check: " + *problem};
  }
  if (!download() || !download()(name, bytes))
    return FileFailure{"браузер не принял файл «" + name + "»", "the browser did not take " + name};
  return std::nullopt;
}

}  // namespace tc
