// The file boundary: reading inputs and writing files safely. The new text goes to a temporary file
// beside the target, which then replaces it in one step, so a failed save never leaves a damaged
// file behind. Shared in file_io_common.cpp; each platform's part in file_io_posix.cpp,
// file_io_win32.cpp or file_io_web.cpp, and the code page in windows_1251_iconv.cpp on the first
// and last.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

// UTF-8 text in the Windows-1251 code page; nothing when a character has no place in it or the
// text is not valid UTF-8.
std::optional<std::string> toWindows1251(std::string_view utf8);

// Writes every line followed by CR LF, the last one included, in Windows-1251 without a byte-order
// mark, and replaces `path` with it. A symbolic link is written through: the file it leads to is
// replaced and the link stays. An existing file keeps its permission bits, owner and group; a
// read-only one (no write permission for this process, or no write bit at all) is not written.
// Returns nothing on success; otherwise the reason in Russian, with the system's own reason where
// there is one, and the old file is exactly as it was.
std::optional<std::string> writeLinesFile(const std::string& path,
                                          const std::vector<std::string>& lines);

// The bytes writeLinesFile writes for `lines`; nothing when a line has no Windows-1251 form.
std::optional<std::string> linesFileBytes(const std::vector<std::string>& lines);

// Why a file could not be read or written, with the system's reason where there is one: for the
// window in Russian, and in English for the command line.
struct FileFailure {
  std::string message;
  std::string english;
  // Someone else changed the target after it was read or claimed, so it was left with their
  // change and nothing was written.
  bool changed = false;
};

// The whole file's bytes; nothing, with the system's error number in `err`, when it cannot be read.
std::optional<std::string> readFileBytes(const std::string& path, int& err);

// Inputs larger than this are refused: a firmware file for the timer's chip is a few kilobytes,
// and this leaves room for any Intel HEX file a person would patch.
inline constexpr std::size_t kMaxInputBytes = std::size_t(64) << 20;

// The whole of a file given as input: a regular file, or standard input for "-". Anything else (a
// folder, a FIFO, a device) and anything longer than kMaxInputBytes is refused, so reading an
// input never blocks on a missing writer nor runs out of memory.
std::optional<std::string> readInputFile(const std::string& path, FileFailure& failure);

// The system's reason for `err` in Russian for the usual causes of a failed save, its own text
// otherwise.
std::string russianReason(int err);

// A file-size limit then makes a write fail with EFBIG, which takes the ordinary failure path,
// instead of killing the process in the middle of a save. Called once at start.
void ignoreFileSizeSignal();

// A file about to be replaced, claimed from the moment it is read until the claim ends: our other
// writers of the same file wait for it meanwhile, and the state it was in is kept, so that a
// change by anyone else before the replacement is refused rather than lost.
class FileClaim {
 public:
  struct Held;  // the platform's lock and the file's state
  FileClaim();
  ~FileClaim();
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;
  const Held* held() const { return held_.get(); }
  void hold(std::unique_ptr<Held> held);

 private:
  std::unique_ptr<Held> held_;
};

// readInputFile for a file that is to be replaced: waits until none of our other writers holds
// it, then notes its state and reads it; `claim` keeps it so until the claim ends.
std::optional<std::string> readFileToReplace(const std::string& path, FileClaim& claim,
                                             FileFailure& failure);

// Claims `path` as it now is, a file or none, for a replacement that does not read it first.
void claimFile(const std::string& path, FileClaim& claim);

// For the tests: called, when set, once the new file is ready and just before the target's state
// is looked at a last time and the target replaced, to change it there as another program might.
inline std::function<void(const std::string& path)> replaceHookForTests;

// Looks at the new file's bytes as read back from the disk; the English reason when they must
// not replace the target.
using ReadBackCheck = std::function<std::optional<std::string>(const std::string& written)>;

// Replaces `path` with exactly `bytes`, no conversion, in the same safe way as writeLinesFile:
// links written through, permission bits kept, the old file exactly as it was on a failure. With
// a `check`, the new file is read back before it takes the target's place: bytes that do not come
// back as written, or that the check refuses, leave the target untouched. The target is claimed as
// the write begins unless `claim` holds it already; if it is not as claimed when its turn comes,
// nothing is written and the failure says it `changed`.
std::optional<FileFailure> writeBytesFile(const std::string& path, std::string_view bytes,
                                          const ReadBackCheck& check = {},
                                          const FileClaim* claim = nullptr);

// writeBytesFile, with the new file read back and compared with `bytes` before it takes the
// target's place, piece by piece: a large file is checked without a second copy of it in memory.
std::optional<FileFailure> writeBytesFileReadBack(const std::string& path, std::string_view bytes,
                                                  const FileClaim* claim = nullptr);

}  // namespace tc
