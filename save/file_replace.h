// The platform's own steps of the safe writer and the input reader, and the messages they share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "save/file_io.h"

namespace tc::detail {

// Replaces `path` with exactly `bytes` through a temporary file beside it, read back and checked
// and compared with `bytes` when `readBack` is set (as it must be with a `check`), then checked
// with `check` when one is given; on a failure the old file is exactly as it was. The target must
// still be as `claim` saw it (claimed here when there is none) when it is replaced.
std::optional<FileFailure> replaceFile(const std::string& path, std::string_view bytes,
                                       const ReadBackCheck& check, bool readBack,
                                       const FileClaim* claim);

// Why a target was not replaced when it changed after it was claimed.
FileFailure changedMeanwhile(const std::string& path);

// Adds to `failure` that the temporary file `temp` could not be removed, so the user can.
void noteLeftBehind(FileFailure& failure, const std::string& temp);

// Why readInputFile refused `path` ("-" for standard input), in Russian and in English.
FileFailure inputError(const std::string& path, int err);
FileFailure inputTooLong(const std::string& path);
FileFailure inputNotRegular(const std::string& path);

}  // namespace tc::detail
