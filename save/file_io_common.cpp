// What the safe writer does the same on every platform: the reasons in Russian and the text file's
// bytes. The platform's own part is detail::replaceFile.
#include <cerrno>
#include <cstring>

#include "save/file_io.h"
#include "save/file_replace.h"

namespace tc {

// The phrases are lower-case fragments without a full stop, because callers join them after a
// colon. EDQUOT and EROFS are guarded so that this still compiles where errno.h lacks them.
std::string russianReason(int err) {
  switch (err) {
    case ENOSPC:
      return "на диске нет места";
#ifdef EDQUOT
    case EDQUOT:
      return "превышена дисковая квота";
#endif
#ifdef EROFS
    case EROFS:
      return "диск доступен только для чтения";
#endif
    case EACCES:
    case EPERM:
      return "нет доступа";
    case ENOENT:
      return "такого файла или папки нет";
    case ENOTDIR:
      return "часть пути не является папкой";
    case EFBIG:
      return "файл слишком велик";
    case EISDIR:
      return "это папка, а не файл";
    case ENAMETOOLONG:
      return "слишком длинное имя файла";
    case EIO:
      return "ошибка ввода-вывода";
    default:
      // Returning std::string copies the text out of strerror's own storage, which a later
      // strerror call may overwrite.
      return std::strerror(err);
  }
}

namespace detail {

namespace {
// Used for the English texts only; the Russian ones show the path as given, so standard input
// appears there as «-».
std::string shownInput(const std::string& path) {
  return path == "-" ? std::string("standard input") : path;
}
}  // namespace

// Adds to both texts and keeps the original reason in front, so the failure must already be filled
// in.
void noteLeftBehind(FileFailure& failure, const std::string& temp) {
  failure.message += "; временный файл «" + temp + "» удалить не удалось, удалите его";
  failure.english += "; the temporary file " + temp + " could not be removed: remove it";
}

// The third value sets `changed`, which the input failures below leave false; callers can tell
// this case apart without reading the text.
FileFailure changedMeanwhile(const std::string& path) {
  return {"файл «" + path +
              "» изменился, пока шла запись, и не заменён, чтобы эти изменения не пропали",
          path + " changed while being written; nothing written", true};
}

FileFailure inputError(const std::string& path, int err) {
  return {"не удалось прочитать «" + path + "»: " + russianReason(err),
          "cannot read " + shownInput(path) + ": " + std::strerror(err)};
}

FileFailure inputTooLong(const std::string& path) {
  // Shifting by 20 turns bytes into MiB: 64 << 20 comes back as 64. A limit that is not a whole
  // number of MiB would be shown rounded down.
  const std::string limit = std::to_string(kMaxInputBytes >> 20);
  return {"«" + path + "» больше " + limit + " МиБ",
          shownInput(path) + " is larger than " + limit + " MiB"};
}

FileFailure inputNotRegular(const std::string& path) {
  return {"«" + path + "» — это не обычный файл", shownInput(path) + " is not a regular file"};
}

}  // namespace detail

namespace {

// Every line and its CR LF in Windows-1251; nothing, with the failing line's index, when one
// cannot be written so.
std::optional<std::string> encodeLines(const std::vector<std::string>& lines, std::size_t& bad) {
  // No lines give an empty string, which is still a success; {"a", "b"} gives the six bytes a CR
  // LF b CR LF.
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<std::string> line = toWindows1251(lines[i]);
    if (!line) {
      // Counted from zero and set only on failure.
      bad = i;
      return std::nullopt;
    }
    bytes += *line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

std::optional<std::string> linesFileBytes(const std::vector<std::string>& lines) {
  std::size_t bad = 0;
  return encodeLines(lines, bad);
}

std::optional<std::string> writeLinesFile(const std::string& path,
                                          const std::vector<std::string>& lines) {
  if (path.empty()) return "не указано имя файла";

  // The whole text is made before anything on disk is touched.
  std::size_t bad = 0;
  std::optional<std::string> bytes = encodeLines(lines, bad);
  if (!bytes)
    return "строку " + std::to_string(bad + 1) + " нельзя записать в кодировке Windows-1251";
  // Only the Russian text is passed on. With a null claim, replaceFile claims the path itself, and
  // the new file is not read back.
  if (auto failure = detail::replaceFile(path, *bytes, {}, false, nullptr)) return failure->message;
  return std::nullopt;
}

std::optional<FileFailure> writeBytesFile(const std::string& path, std::string_view bytes,
                                          const ReadBackCheck& check, const FileClaim* claim) {
  // An empty `check` converts to false, so reading back is requested only when there is something
  // to call.
  return detail::replaceFile(path, bytes, check, bool(check), claim);
}

std::optional<FileFailure> writeBytesFileReadBack(const std::string& path, std::string_view bytes,
                                                  const FileClaim* claim) {
  // The empty check with `true` asks for the comparison alone, which needs no whole copy for a
  // callback.
  return detail::replaceFile(path, bytes, {}, true, claim);
}

}  // namespace tc
