// The version resource of the shipped .exe, read back the way Explorer's
// Properties and Task Manager read it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "version.h"

namespace {

// Returns the executable's whole version resource, or an empty vector when the file has none or
// cannot be read; the test reports empty as a failure naming the path.
std::vector<char> ReadVersionInfo() {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(KALK_EXE_PATH, &ignored);
  std::vector<char> data(size);
  // Testing the size first keeps GetFileVersionInfoW from being handed an empty buffer.
  if (size == 0 || !GetFileVersionInfoW(KALK_EXE_PATH, 0, size, data.data())) data.clear();
  return data;
}

// Builds the query path from the block and the name; for example, "041504B0" and "ProductName"
// give \StringFileInfo\041504B0\ProductName. A value that is absent returns "(missing)", so the
// failure message shows that it is missing rather than an empty text.
std::wstring StringValue(std::vector<char>& data, const wchar_t* block, const wchar_t* name) {
  std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
  wchar_t* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) {
    return L"(missing)";
  }
  return std::wstring(value);  // the length counts the terminating zero on some systems
}

// Copies each wide character into a char, cutting off the high bits; it is used only in failure
// messages.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(VersionResource, PolishBlockWithTheProjectVersion) {
  std::vector<char> data = ReadVersionInfo();
  ASSERT_FALSE(data.empty()) << "no version resource in " << Narrow(KALK_EXE_PATH);

  struct Translation {
    WORD language, codePage;
  }* translations = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translations), &length));
  // length is the byte size of the Translation value, so exactly one language and code-page pair
  // must be present.
  ASSERT_EQ(length, sizeof(Translation)) << "one language block";
  EXPECT_EQ(translations[0].language, 0x0415) << "Polish";
  EXPECT_EQ(translations[0].codePage, 1200) << "Unicode";

  struct {
    const wchar_t* name;
    std::wstring want;
  } rows[] = {
      {L"FileDescription", L"Kalkulator treningu"}, {L"ProductName", L"Kalkulator treningu"},
      {L"FileVersion", KALK_VERSION_WIDE},          {L"ProductVersion", KALK_VERSION_WIDE},
      {L"OriginalFilename", L"kalkulator.exe"},
  };
  for (auto& row : rows) {
    EXPECT_EQ(StringValue(data, L"041504B0", row.name), row.want) << Narrow(row.name);
  }

  VS_FIXEDFILEINFO* fixed = nullptr;
  // The root path "\" yields the fixed-size VS_FIXEDFILEINFO; length is reused from the
  // Translation query and is overwritten here.
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // MAKELONG(low, high) puts major in the high word and minor in the low word. For example,
  // version 1.2.3 expects MS 0x00010002 and LS 0x00030000.
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(KALK_VERSION_MINOR, KALK_VERSION_MAJOR)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, KALK_VERSION_PATCH)));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
