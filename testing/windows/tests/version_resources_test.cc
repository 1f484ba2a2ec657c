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
  std::string query = std::string("\\StringFileInfo\\080403a8\\") + name;
  if (!::VerQueryValueA(info.data(), query.c_str(), &value, &length) || length == 0) return {};
  return std::string(static_cast<const char*>(value), length - 1);
}

struct Deliverable {
  std::string path;  // a file name on the search path, or a path
  DWORD type;
  const char* fileVersion;
  DWORD versionMS;
  DWORD versionLS;
};

std::vector<Deliverable> Deliverables() {
  const DWORD product[] = {(3u << 16) | 0u, (1u << 16) | 3u};
  return {
      {"KestroTriple.dll", VFT_DLL, "3.0.1.3", product[0], product[1]},
      {"Scribe.dll", VFT_DLL, "3.0.1.3", product[0], product[1]},
      {"Dialnet.dll", VFT_DLL, "3.0.1.3", product[0], product[1]},
      {"Kestro.exe", VFT_APP, "3.0.1.3", product[0], product[1]},
      {"AutoUpgrader.exe", VFT_APP, "3.0.1.3", product[0], product[1]},
      {"Uninstall.exe", VFT_APP, "1.0.0.3", (1u << 16) | 0u, (0u << 16) | 3u},
      {KESTRO_SETUP_PROGRAM, VFT_APP, "3.0.1.3", product[0], product[1]},
  };
}

std::string Found(const std::string& file) {
  char path[MAX_PATH];
  const DWORD length = ::SearchPathA(nullptr, file.c_str(), nullptr, MAX_PATH, path, nullptr);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

TEST(VersionResources, EveryDeliverableNamesItselfAndItsVersion) {
  for (const Deliverable& deliverable : Deliverables()) {
    SCOPED_TRACE(deliverable.path);
    const std::string path = Found(deliverable.path);
    ASSERT_FALSE(path.empty()) << "on the search path";
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "a version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, deliverable.versionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, deliverable.versionLS);
    EXPECT_EQ(fixed->dwProductVersionMS, (3u << 16) | 0u);
    EXPECT_EQ(fixed->dwProductVersionLS, (1u << 16) | 3u);
    EXPECT_EQ(fixed->dwFileType, deliverable.type);
    EXPECT_EQ(StringValue(info, "FileVersion"), deliverable.fileVersion);
    EXPECT_EQ(StringValue(info, "ProductVersion"), "3.0.1.3");
    EXPECT_EQ(StringValue(info, "OriginalFilename"), FileName(path));
    EXPECT_EQ(StringValue(info, "CompanyName"), KESTRO_PUBLISHER);
  }
}

// The manifest the loader reads (RT_MANIFEST, id 1) of a program file; empty when it has none.
std::string ManifestOf(const std::string& path) {
  HMODULE module = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return {};
  std::string manifest;
  if (HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    if (HGLOBAL loaded = ::LoadResource(module, found)) {
      manifest.assign(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module, found));
    }
  }
  ::FreeLibrary(module);
  return manifest;
}

// The programs run with administrator rights: their manifests ask for them, so the system asks
// before they start. The uninstaller's asks for version 6 of the common controls too.
TEST(VersionResources, EveryProgramAsksForAdministratorRights) {
  for (const Deliverable& deliverable : Deliverables()) {
    if (deliverable.type != VFT_APP) continue;
    SCOPED_TRACE(deliverable.path);
    const std::string manifest = ManifestOf(Found(deliverable.path));
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos) << manifest;
    const bool commonControls = manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") !=
                                std::string::npos;
    EXPECT_EQ(commonControls, FileName(deliverable.path) == "Uninstall.exe") << manifest;
  }
}

}  // namespace
