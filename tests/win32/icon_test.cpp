// The icon that timercalc.exe carries is ICON0 pixel for pixel, the same as every other build's.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace tc {
namespace {

std::wstring programBesideUs() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / L"timercalc.exe").wstring();
}

// The same checksum as the native test of ICON0: the bytes of 0xAARRGGBB pixels, top row first.
TEST(IconResource, TheProgramsIconIsIcon0) {
  const HMODULE exe = LoadLibraryExW(programBesideUs().c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  const auto bytesOf = [&](HRSRC r, DWORD* size) {
    *size = r ? SizeofResource(exe, r) : 0;
    return r ? static_cast<const BYTE*>(LockResource(LoadResource(exe, r))) : nullptr;
  };
  DWORD size = 0;
  const BYTE* group = bytesOf(FindResourceW(exe, L"ICON0", RT_GROUP_ICON), &size);
  ASSERT_NE(group, nullptr) << "no group icon ICON0";
  const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, 48, 48, 0);
  const BYTE* dib = bytesOf(FindResourceW(exe, MAKEINTRESOURCEW(id), RT_ICON), &size);
  ASSERT_NE(dib, nullptr) << "no 48 x 48 picture in ICON0";
  BITMAPINFOHEADER header;
  ASSERT_GE(size, sizeof header + 48u * 48u * 4u);
  std::memcpy(&header, dib, sizeof header);
  ASSERT_EQ(header.biWidth, 48);
  ASSERT_EQ(header.biHeight, 96);  // colour rows and mask rows
  ASSERT_EQ(header.biBitCount, 32);

  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      uint32_t p;  // rows bottom-up; BGRA in memory is 0xAARRGGBB
      std::memcpy(&p, dib + header.biSize + (size_t(47 - y) * 48 + size_t(x)) * 4, 4);
      for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
  }
  EXPECT_EQ(h, 0x77d61f607b1447eaull);
  FreeLibrary(exe);
}

}  // namespace
}  // namespace tc
