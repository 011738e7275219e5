/*
 * Reads files whole through POSIX calls and replaces a file in a way that can be taken back. The
 * write comes first, then the read-back, the byte comparison and the caller's check. If one of the
 * last three fails, the old state is put back, and the message gives both the cause and how the
 * undo went.
 */
#include "cli/checked_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "save/file_writer.h"

namespace tc::cli {

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal can interrupt read before any byte arrives; that is no failure, so the call is
      // repeated.
      if (errno == EINTR) continue;
      error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, std::size_t(n));
  }
  close(fd);
  return bytes;
}

std::optional<std::string> writeChecked(
    const std::string& target, const std::string& bytes, const std::optional<std::string>& previous,
    const std::function<std::optional<std::string>(const std::string& written)>& check) {
  if (auto failure = writeBytesFile(target, bytes)) return failure->english + "; nothing changed";

  std::string problem;
  std::optional<std::string> written = readWholeFile(target, problem);
  if (written && *written != bytes) problem = target + " does not read back as written";
  // After a failed read, problem already holds readWholeFile's reason, so check runs only on bytes
  // equal to those meant.
  if (written && problem.empty()) {
    if (auto error = check(*written)) problem = *error;
  }
  if (problem.empty()) return std::nullopt;

  std::string undo;
  // An empty string in previous still means the file existed: it is written back empty, not
  // removed.
  if (previous) {
    if (auto failure = writeBytesFile(target, *previous))
      undo = "restoring its previous bytes FAILED: " + failure->english;
    else
      undo = "its previous bytes are restored";
  } else if (unlink(target.c_str()) != 0) {
    undo = "removing it FAILED: " + std::string(std::strerror(errno));
  } else {
    undo = "it is removed";
  }
  return "the written file failed its check (" + problem + "); " + undo;
}

}  // namespace tc::cli
