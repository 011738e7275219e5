#include "save/firmware_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "firmware/messages_ru.h"
#include "firmware/patch.h"

namespace tc {

namespace {

std::string quoted(const std::string& path) { return "«" + path + "»"; }

WriteFailure cannotRead(const std::string& path, int err) {
  return WriteFailure{"не удалось прочитать " + quoted(path) + ": " + std::strerror(err),
                      "cannot read " + path + ": " + std::strerror(err)};
}

}  // namespace

std::optional<std::string> readInputFile(const std::string& path, WriteFailure& failure) {
  // Non-blocking, so that opening a pipe with no writer returns at once; a regular file reads
  // the same either way.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure = cannotRead(path, errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<WriteFailure> refused;
  if (fstat(fd, &st) != 0)
    refused = cannotRead(path, errno);
  else if (S_ISDIR(st.st_mode))
    refused =
        WriteFailure{quoted(path) + " — это папка, а не файл", path + " is a folder, not a file"};
  else if (!S_ISREG(st.st_mode))
    refused =
        WriteFailure{quoted(path) + " — это не обычный файл", path + " is not a regular file"};
  else if (std::size_t(st.st_size) > kMaxInputFileBytes)
    refused =
        WriteFailure{"файл " + quoted(path) + " больше 64 МиБ: это не файл настроек или прошивки",
                     path + " is larger than 64 MiB: not a settings or firmware file"};
  close(fd);
  if (refused) {
    failure = *refused;
    return std::nullopt;
  }
  int err = 0;
  std::optional<std::string> bytes = readFileBytes(path, err);
  if (!bytes) {
    failure = cannotRead(path, err);
    return std::nullopt;
  }
  if (bytes->size() > kMaxInputFileBytes) {  // it grew while we looked
    failure =
        WriteFailure{"файл " + quoted(path) + " больше 64 МиБ: это не файл настроек или прошивки",
                     path + " is larger than 64 MiB: not a settings or firmware file"};
    return std::nullopt;
  }
  return bytes;
}

std::optional<WriteFailure> writeRecordsIntoFirmware(std::string_view original,
                                                     const std::string& firmwareName,
                                                     const std::string& target,
                                                     std::span<const std::string> records,
                                                     bool* inPlace) {
  auto patched = firmware::patchFirmware(original, records);
  if (!patched)
    return WriteFailure{firmware::russianText(patched.error()),
                        firmwareName + ": " + patched.error().text() + "; nothing written"};

  auto verify = [&](const std::string& written) -> std::optional<std::string> {
    if (auto error = firmware::verifyPatch(original, written, records)) return error->text();
    return std::nullopt;
  };
  if (auto failure = writeBytesFile(target, patched->bytes, verify))
    return WriteFailure{firmware::russianMessage(failure->message),
                        failure->english + "; nothing written"};
  if (inPlace) *inPlace = patched->inPlace;
  return std::nullopt;
}

}  // namespace tc
