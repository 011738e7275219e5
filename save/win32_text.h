// UTF-8 inside the program, UTF-16 at the Windows calls. Only Windows code includes this.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tc::win32 {

// Nothing when the text is not valid UTF-8.
inline std::optional<std::wstring> toUtf16(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

// Nothing when the text holds a lone surrogate.
inline std::optional<std::string> toUtf8(std::wstring_view utf16) {
  if (utf16.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), int(utf16.size()),
                                    nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), int(utf16.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

}  // namespace tc::win32
