#include "upgrader/upgrade.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "testing/files.h"
#include "testing/reference_service.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::ReferenceService;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;

TEST(UpgraderCommandLine, TakesTheClientsSixArguments) {
  auto line = upgrader::ParseCommandLine(
      {"http://ctl.kestro.example/upgrade/kt/new/version.dat", "3.0.1.3", "Kestro.exe", "4660", "2", "321"});
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->version, "3.0.1.3");
  EXPECT_EQ(line->program, "Kestro.exe");
  EXPECT_EQ(line->window, 4660);
  EXPECT_EQ(line->mode, 2);
  EXPECT_EQ(line->clientPid, 321);
  EXPECT_EQ(upgrader::InstallerUrl(line->manifestUrl), "http://ctl.kestro.example/upgrade/kt/new/KestroSetup");
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"http://h/v.dat", "3.0.1.3", "Kestro.exe", "1", "2"},
      {"http://h/v.dat", "3.0.1.3", "Kestro.exe", "1", "2", "x"},
      {"http://h/v.dat", "3.0.1.3", "Kestro.exe", "1", "2", "0"},
      {"http://h/v.dat", "3.0.1.3", "Kestro.exe", "1", "2", "12a"},
      {"file:///etc/v.dat", "3.0.1.3", "Kestro.exe", "1", "2", "3"},
  };
  for (const auto& arguments : refused) EXPECT_FALSE(upgrader::ParseCommandLine(arguments).has_value());
}

class DownloadTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string served_ = [] {
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 >> 5);
    return bytes;
  }();
  std::unique_ptr<ScopedEnvironment> installer_;
  std::unique_ptr<ReferenceService> service_;

  void SetUp() override {
    std::ofstream(dir_.path() / "served", std::ios::binary) << served_;
    installer_ = std::make_unique<ScopedEnvironment>("KESTRO_SERVICE_INSTALLER", dir_.File("served"));
    service_ = std::make_unique<ReferenceService>();
  }
  std::string Url() const { return service_->Url("/upgrade/kt/new/KestroSetup"); }
};

TEST_F(DownloadTest, AWholeDownloadBecomesARunnableFile) {
  std::string path = dir_.File("KestroSetup");
  ASSERT_EQ(upgrader::DownloadInstaller(Url(), path), upgrader::DownloadStatus::Done);
  EXPECT_EQ(ReadFileBytes(path), served_);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

TEST_F(DownloadTest, AFailedOrTruncatedDownloadLeavesNothingToRun) {
  std::string path = dir_.File("KestroSetup");
  struct Case {
    std::string control;
    upgrader::DownloadStatus status;
  } cases[] = {
      {"set?path=/upgrade/kt/new/KestroSetup&cut=100000", upgrader::DownloadStatus::CutShort},
      {"set?path=/upgrade/kt/new/KestroSetup&status=404", upgrader::DownloadStatus::HttpError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    service_->Control(c.control);
    EXPECT_EQ(upgrader::DownloadInstaller(Url(), path), c.status);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(upgrader::DescribeDownload(c.status).empty());
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "only the served file";
  EXPECT_EQ(upgrader::DownloadInstaller("http://127.0.0.1:1/upgrade/kt/new/KestroSetup", path),
            upgrader::DownloadStatus::NoAnswer);
}

}  // namespace
