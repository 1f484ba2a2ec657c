// Every Windows deliverable carries its version resource: the product's file version and
// the names the system shows in a file's properties.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string StringValue(const std::vector<char>& info, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  // The strings are looked up under this one table only; a resource that keeps them under another
  // yields an empty string.
  std::string query = std::string("\\StringFileInfo\\080403a8\\") + name;
  if (!::VerQueryValueA(info.data(), query.c_str(), &value, &length) || length == 0) return {};
  return std::string(static_cast<const char*>(value), length - 1);
}

TEST(VersionResources, EveryDeliverableNamesItselfAndTheProductsVersion) {
  for (const char* file : {"KestroTriple.dll", "Scribe.dll", "Dialnet.dll"}) {
    SCOPED_TRACE(file);
    char path[MAX_PATH];
    ASSERT_GT(::SearchPathA(nullptr, file, nullptr, MAX_PATH, path, nullptr), 0u) << "on the search path";
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u) << "a version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoA(path, 0, size, info.data()));

    // Will point into info's buffer rather than to a copy, so info must outlive its use.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, (3u << 16) | 0u);
    // Each DWORD packs two 16-bit parts, the higher first: 3.0 is 0x00030000 and 1.3 is
    // 0x00010003, the same version as the string below.
    EXPECT_EQ(fixed->dwFileVersionLS, (1u << 16) | 3u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(StringValue(info, "FileVersion"), "3.0.1.3");
    EXPECT_EQ(StringValue(info, "OriginalFilename"), file);
    EXPECT_EQ(StringValue(info, "CompanyName"), KESTRO_PUBLISHER);
  }
}

}  // namespace
