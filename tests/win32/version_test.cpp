// Both programs carry the version of CMakeLists.txt, a product name, a description and the
// copyright line of LICENSE, in Russian first and in English, as the file manager shows them.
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

// The block name is a language and a code page in hexadecimal: 0409 is US English and 04B0 is
// 1200, Unicode. A missing key gives an empty string, so the caller's comparison fails instead of
// reading a null pointer.
std::wstring stringOf(const std::vector<char>& info, const wchar_t* key,
                      const wchar_t* block = L"040904B0") {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + key;
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
    return L"";
  // The length is in characters and counts the closing null, which is dropped; a length of zero is
  // kept from wrapping round.
  return std::wstring(value, length > 0 ? length - 1 : 0);
}

TEST(VersionInfo, BothProgramsCarryTheVersion) {
  std::wstring version;
  // Widened one char at a time, which is right for ASCII such as digits and dots.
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
    // Each 32-bit field packs two numbers: 1.2.3 has 0x00010002 in MS and 3 in the high word of
    // LS. The fourth number, in the low word, is not compared.
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, version);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(stringOf(info, L"FileVersion"), version);
    EXPECT_EQ(stringOf(info, L"ProductVersion"), version);
    EXPECT_EQ(stringOf(info, L"ProductName"), L"timercalc");
    // Differs between the two programs: each must carry its own file name.
    EXPECT_EQ(stringOf(info, L"OriginalFilename"), name);
    EXPECT_NE(stringOf(info, L"FileDescription").find(L"EEPROM"), std::wstring::npos);

    std::wstring copyright;
    for (char c : std::string(TIMERCALC_COPYRIGHT)) copyright.push_back(wchar_t(c));
    EXPECT_EQ(stringOf(info, L"LegalCopyright"), copyright);
    EXPECT_EQ(stringOf(info, L"CompanyName"), L"The timercalc developers");
    // The Russian block, the one a Russian system shows, and listed first.
    constexpr const wchar_t* ru = L"041904B0";
    EXPECT_EQ(stringOf(info, L"ProductName", ru), L"Калькулятор таймера");
    EXPECT_EQ(stringOf(info, L"LegalCopyright", ru), copyright);
    EXPECT_EQ(stringOf(info, L"CompanyName", ru), L"The timercalc developers");
    EXPECT_EQ(stringOf(info, L"FileVersion", ru), version);
    EXPECT_NE(stringOf(info, L"FileDescription", ru).find(L"Калькулятор таймера"),
              std::wstring::npos);
    WORD* translations = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translations), &length));
    // The length here is in bytes: two entries, each a 16-bit language followed by a 16-bit code
    // page. The languages are therefore at indexes 0 and 2, and their order is checked as well.
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(translations[0], 0x0419);
    EXPECT_EQ(translations[2], 0x0409);
  }
}

}  // namespace
}  // namespace tc
