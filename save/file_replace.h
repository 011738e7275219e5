// The one platform-specific step of the safe writer, shared by the text and the raw-bytes writers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "save/file_writer.h"

namespace tc::detail {

// Replaces `path` with exactly `bytes` through a temporary file beside it, read back and checked
// with `check` when one is given; on a failure the old file is exactly as it was.
std::optional<WriteFailure> replaceFile(const std::string& path, std::string_view bytes,
                                        const ReadBackCheck& check);

}  // namespace tc::detail
