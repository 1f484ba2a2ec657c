// The installation steps on Windows, against what Wine does: the prefix's own registry, its
// desktop and Start menu with shell links, and the system's file attributes. The installation
// lies in a temporary folder; the uninstall key, the value under RasMan and the shortcuts are
// put back as they were afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/shell_folders.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "setup/installation.h"
#include "testing/temp_dir.h"
#include "win32.h"
#include "zip_writer.h"

namespace {

namespace fs = platform::fs;
namespace registry = platform::registry;

class WindowsInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(desktop_.empty());
    ASSERT_FALSE(common::StartMenuProgramsFolder().empty());
    hadProhibitIpSec_ = registry::ReadDword(registry::Hive::LocalMachine, setup::kRasParametersKey, "ProhibitIPSec",
                                            prohibitIpSec_) == registry::kSuccess;
    Forget();
  }
  void TearDown() override {
    Forget();
    if (hadProhibitIpSec_) {
      registry::WriteDword(registry::Hive::LocalMachine, setup::kRasParametersKey, "ProhibitIPSec", prohibitIpSec_);
    } else {
      registry::DeleteValue(registry::Hive::LocalMachine, setup::kRasParametersKey, "ProhibitIPSec");
    }
  }

  void Forget() {
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, setup::kUninstallKey);
    for (const std::string& link : Shortcuts()) platform::shell::DeleteShortcut(link);
    fs::RemoveDirectory(menu_);
  }

  std::vector<std::string> Shortcuts() const {
    return {desktop_ + "\\Kestro 3.0.lnk", menu_ + "\\Kestro 3.0.lnk", menu_ + "\\卸载.lnk"};
  }

  std::string Value(const char* name) const {
    std::string value;
    registry::ReadString(registry::Hive::LocalMachine, setup::kUninstallKey, name, value);
    return value;
  }

  testing_support::TempDir temp_;
  const std::string desktop_ = common::DesktopFolder();
  const std::string menu_ = common::StartMenuProgramsFolder() + "\\Kestro 3.0";
  bool hadProhibitIpSec_ = false;
  std::uint32_t prohibitIpSec_ = 0;
};

TEST_F(WindowsInstallationTest, InstallsFilesShortcutsAndTheUninstallKey) {
  const std::string root = temp_.path().string();
  const std::string archive = root + "\\Kestro.zip";
  ASSERT_TRUE(setup_testing::WriteZip(archive, {{"Kestro.exe", "MZ client"},
                                                {"Uninstall.exe", "MZ uninstaller"},
                                                {"KestroNode_CA.crt", "certificate"},
                                                {"Skin/", ""},
                                                {"Skin/TaskSkin/logo.png", "png"}}));
  // The installer's own folder, with the leftovers of its resources: empty ones go, others stay.
  const std::string own = root + "\\own\\";
  ASSERT_TRUE(fs::CreateDirectories(own + "Skin\\TaskSkin\\gamelogo"));
  ASSERT_TRUE(fs::CreateDirectories(own + "lang\\upgrade"));
  ASSERT_TRUE(fs::WriteFile(own + "lang\\keep.txt", "someone's"));
  const std::string install = root + "\\Program Files\\Kestro 3.0";

  int pageShown = 0;
  std::uint64_t extracted = 0;
  setup::InstallationHooks hooks;
  hooks.showProgressPage = [&] { ++pageShown; };
  hooks.extracting = [&](std::uint64_t done, std::uint64_t) { extracted = done; };
  setup::ExtractResult result = setup::RunInstallation(install, archive, own, hooks);

  EXPECT_TRUE(result.Succeeded()) << setup::DescribeExtractResult(result);
  EXPECT_EQ(pageShown, 1);
  EXPECT_EQ(extracted, 9u + 14 + 11 + 3);
  std::string client;
  EXPECT_TRUE(fs::ReadFile(install + "\\Kestro.exe", client));
  EXPECT_EQ(client, "MZ client");
  EXPECT_NE(fs::GetAttributes(install + "\\Skin") & fs::kAttributeHidden, 0u) << "the skin folder is hidden again";
  for (const std::string& link : Shortcuts()) {
    SCOPED_TRACE(link);
    EXPECT_TRUE(fs::Exists(platform::shell::ShortcutFile(link)));
  }
  EXPECT_FALSE(fs::Exists(own + "Skin"));
  EXPECT_FALSE(fs::Exists(own + "lang\\upgrade"));
  EXPECT_TRUE(fs::Exists(own + "lang\\keep.txt"));

  EXPECT_EQ(Value("DisplayName"), "Kestro联机加速器 3.0.1");
  EXPECT_EQ(Value("DisplayVersion"), "3.0.1");
  EXPECT_EQ(Value("DisplayIcon"), install + "\\Kestro.exe");
  EXPECT_EQ(Value("UninstallString"), install + "\\Uninstall.exe");
  EXPECT_EQ(Value("setlnk"), "1");
  EXPECT_FALSE(Value("Publisher").empty());
  EXPECT_FALSE(Value("URLInfoAbout").empty());
  std::uint32_t prohibit = 0;
  EXPECT_EQ(registry::ReadDword(registry::Hive::LocalMachine, setup::kRasParametersKey, "ProhibitIPSec", prohibit),
            registry::kSuccess);
  EXPECT_EQ(prohibit, 1u);

  // Over an existing installation: the files are replaced and the values written again.
  ASSERT_TRUE(setup_testing::WriteZip(archive, {{"Kestro.exe", "MZ newer client"}}));
  registry::WriteString(registry::Hive::LocalMachine, setup::kUninstallKey, "setlnk", "0");
  EXPECT_TRUE(setup::RunInstallation(install, archive, own, {}).Succeeded());
  EXPECT_TRUE(fs::ReadFile(install + "\\Kestro.exe", client));
  EXPECT_EQ(client, "MZ newer client");
  EXPECT_EQ(Value("setlnk"), "1");
}

TEST_F(WindowsInstallationTest, TheTemporaryFilesGoWithTheirFolder) {
  // The system's fixed folder on the prefix's system drive.
  ASSERT_TRUE(fs::CreateDirectories(setup::kTempFolder));
  ASSERT_TRUE(fs::WriteFile(setup::kTempArchive, "zip"));
  ASSERT_TRUE(fs::WriteFile(setup::kTempShadow, "png"));
  setup::RemoveTemporaryFiles();
  EXPECT_FALSE(fs::Exists(setup::kTempFolder));
}

}  // namespace
