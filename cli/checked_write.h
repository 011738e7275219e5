// Replacing a file with bytes that must read back and pass a check, or else be undone.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tc::cli {

// Reads the whole file; nothing and the English reason in `error` when it cannot.
std::optional<std::string> readWholeFile(const std::string& path, std::string& error);

// Replaces `target` with `bytes` safely, reads it back and runs `check` on what was read. When
// the bytes do not come back as written or the check fails, `target` gets `previous` again (or is
// removed when `previous` is nothing: it did not exist). Gives the English reason on a failure.
std::optional<std::string> writeChecked(
    const std::string& target, const std::string& bytes, const std::optional<std::string>& previous,
    const std::function<std::optional<std::string>(const std::string& written)>& check);

}  // namespace tc::cli
