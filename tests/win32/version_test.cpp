// Both programs carry the version of CMakeLists.txt, a product name and a description, as the
// file manager shows them.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>
#include <winver.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tc {
namespace {

std::wstring besideUs(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / name).wstring();
}

std::wstring stringOf(const std::vector<char>& info, const wchar_t* key) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
    return L"";
  return std::wstring(value, length > 0 ? length - 1 : 0);
}

TEST(VersionInfo, BothProgramsCarryTheVersion) {
  std::wstring version;
  for (char c : std::string(TIMERCALC_VERSION)) version.push_back(wchar_t(c));
  for (const wchar_t* name : {L"timercalc.exe", L"timercalc-cli.exe"}) {
    const std::wstring file = besideUs(name);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information in " << std::filesystem::path(file);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, version);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(stringOf(info, L"FileVersion"), version);
    EXPECT_EQ(stringOf(info, L"ProductVersion"), version);
    EXPECT_EQ(stringOf(info, L"ProductName"), L"timercalc");
    EXPECT_EQ(stringOf(info, L"OriginalFilename"), name);
    EXPECT_NE(stringOf(info, L"FileDescription").find(L"EEPROM"), std::wstring::npos);
  }
}

}  // namespace
}  // namespace tc
