// The file boundary in the browser: a page has no files, only the bytes of a file the user hands
// it (picked or dropped) and the bytes it hands back (a download).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tc::web {

// The file the user handed the page: readInputFile(name) gives these bytes until another file is
// handed in or the file is let go.
void handInFile(const std::string& name, std::string bytes);
void letGoOfFile();

// Where a replaced file goes: the page offers the bytes as a download under the file's name.
// False when the page could not take them.
using Download = std::function<bool(const std::string& name, std::string_view bytes)>;
void setDownload(Download download);

}  // namespace tc::web
