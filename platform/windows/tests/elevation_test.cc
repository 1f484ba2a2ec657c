#include "platform/elevation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

// The companion program beside this one (elevation_helper.cc), which carries the
// administrator manifest.
std::string Helper() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string self(path, length);
  return self.substr(0, self.find_last_of('\\') + 1) + "elevation_helper.exe";
}

// The helper's file once it holds `ending`, waiting with a generous bound.
std::string WaitForFile(const std::string& file, const std::string& ending) {
  std::string content;
  for (const ULONGLONG until = GetTickCount64() + 30000; GetTickCount64() < until; Sleep(20)) {
    content = testing_support::ReadFileBytes(file);
    if (content.ends_with(ending)) break;
  }
  return content;
}

long StartHelper(const std::string& parameters) {
  platform::process::StartRequest request;
  request.program = Helper();
  request.parameters = parameters;
  return platform::process::Start(request);
}

// The manifest resource the loader reads (RT_MANIFEST, id 1) of a program file.
std::string ManifestOf(const std::string& program) {
  HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return "(cannot be read)";
  std::string manifest;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    if (HGLOBAL loaded = LoadResource(module, found)) {
      manifest.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  return manifest;
}

TEST(Elevation, AProgramWithTheManifestAsksForAdministratorRights) {
  EXPECT_NE(ManifestOf(Helper()).find("level=\"requireAdministrator\""), std::string::npos) << ManifestOf(Helper());
  char self[MAX_PATH] = {};
  EXPECT_EQ(ManifestOf(std::string(self, GetModuleFileNameA(nullptr, self, MAX_PATH))), "")
      << "the test program carries no manifest";
}

// Wine runs everything with an administrator's elevated token (run as root here), so both
// this program and the one with the manifest are elevated; on Windows a test run without
// rights would see the consent prompt for the second.
TEST(Elevation, TheTokenSaysElevatedAsTheSystemDoes) {
  testing_support::TempDir folder;
  const std::string file = folder.File("report.txt");
  ASSERT_EQ(StartHelper("report " + platform::process::QuoteArgument(file)), platform::process::kSuccess);
  EXPECT_EQ(WaitForFile(file, "elevated"), "elevated");
  EXPECT_TRUE(platform::elevation::IsElevated());
}

TEST(Elevation, TheProgramStartsAgainWithItsOwnCommandLine) {
  testing_support::TempDir folder;
  const std::string file = folder.File("relaunch.txt");
  ASSERT_EQ(StartHelper("relaunch " + platform::process::QuoteArgument(file) + " plain \"with blanks\" \"a\\\"quote\""),
            platform::process::kSuccess);
  EXPECT_EQ(WaitForFile(file, "done\n"), "asked\nplain\nwith blanks\na\"quote\ndone\n");
}

}  // namespace
