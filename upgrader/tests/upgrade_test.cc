#include "upgrader/upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "testing/files.h"
#include "testing/reference_service.h"
#include "testing/scoped_environment.h"
#include "testing/signing_key.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::ReferenceService;
using testing_support::ScopedEnvironment;
using testing_support::SigningKey;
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
  // Apart from the empty list, each row breaks one rule of an otherwise acceptable line: five
  // arguments, a process id that is no number, zero or followed by a letter, and a scheme other
  // than http.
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
  // Declared before the service, and so destroyed after it: the served files exist for as long as
  // the service does.
  TempDir dir_;
  SigningKey publisher_;
  std::string served_ = [] {
    // Twelve full chunks of 256 KiB make 3 MiB, and the 17 extra bytes force a short last read, so
    // the download loop is exercised beyond a single pass.
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    // The multiplication binds tighter than the shift: byte 1 is 131 >> 5 = 4 and byte 2 is 262 >>
    // 5 = 8.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 >> 5);
    return bytes;
  }();
  std::unique_ptr<ScopedEnvironment> installer_;
  std::unique_ptr<ReferenceService> service_;

  void SetUp() override {
    Serve(served_, publisher_.Sign(served_));
    // The variable is set before the service is created, which would otherwise start without
    // knowing the file to serve.
    installer_ = std::make_unique<ScopedEnvironment>("KESTRO_SERVICE_INSTALLER", dir_.File("served"));
    service_ = std::make_unique<ReferenceService>();
  }
  // What the service serves as the installer and, unless nothing, as its signature.
  void Serve(const std::string& installer, const std::optional<std::string>& signature) {
    std::ofstream(dir_.path() / "served", std::ios::binary | std::ios::trunc) << installer;
    // The old signature goes first, so that nullopt really means no file; removing a missing file
    // is no error. An empty string still creates an empty file, which keeps "none" and "empty"
    // apart as two cases.
    std::filesystem::remove(dir_.path() / "served.sig");
    if (signature) std::ofstream(dir_.path() / "served.sig", std::ios::binary) << *signature;
  }
  std::string Url() const { return service_->Url("/upgrade/kt/new/KestroSetup"); }
};

TEST_F(DownloadTest, AWholeSignedDownloadBecomesARunnableFile) {
  std::string path = dir_.File("KestroSetup");
  ASSERT_EQ(upgrader::DownloadInstaller(Url(), path, publisher_.PublicKey()), upgrader::DownloadStatus::Done);
  EXPECT_EQ(ReadFileBytes(path), served_);
  // Runnable where the host has a run bit (Windows has none: a program is what it holds).
  if (KESTRO_HOST_HAS_RUN_BIT) {
    const auto permissions = std::filesystem::status(path).permissions();
    EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
  }
}

// Every way to fail has to give its own status and leave no file at the target path, since
// whatever lay there could be run.
TEST_F(DownloadTest, AFailedTamperedOrUnsignedDownloadLeavesNothingToRun) {
  const std::string path = dir_.File("KestroSetup");
  const std::string signature = publisher_.Sign(served_);
  std::string tampered = served_;
  // One flipped bit at 2 MiB, in the ninth chunk. The length stays the same, so nothing but the
  // signature can reveal it.
  tampered[2 * 1024 * 1024] ^= 0x40;
  const SigningKey stranger;
  // Two rows look alike but differ: "cut short" breaks the transfer and gives CutShort, while "one
  // byte missing" is a complete transfer of a shorter file and gives BadSignature. The overlong
  // signature begins with the valid one, so it must be refused for its length, not trimmed.
  struct Case {
    const char* what;
    std::string control;
    std::string installer;
    std::optional<std::string> signature;
    std::string key;
    upgrader::DownloadStatus status;
  } cases[] = {
      {"cut short", "set?path=/upgrade/kt/new/KestroSetup&cut=100000", served_, signature, publisher_.PublicKey(),
       upgrader::DownloadStatus::CutShort},
      {"not found", "set?path=/upgrade/kt/new/KestroSetup&status=404", served_, signature, publisher_.PublicKey(),
       upgrader::DownloadStatus::HttpError},
      {"tampered", "reset", tampered, signature, publisher_.PublicKey(), upgrader::DownloadStatus::BadSignature},
      {"one byte missing", "reset", served_.substr(0, served_.size() - 1), signature, publisher_.PublicKey(),
       upgrader::DownloadStatus::BadSignature},
      {"signed by another key", "reset", served_, stranger.Sign(served_), publisher_.PublicKey(),
       upgrader::DownloadStatus::BadSignature},
      {"checked with another key", "reset", served_, signature, stranger.PublicKey(),
       upgrader::DownloadStatus::BadSignature},
      {"no release key", "reset", served_, signature, "", upgrader::DownloadStatus::BadSignature},
      {"no signature file", "reset", served_, std::nullopt, publisher_.PublicKey(), upgrader::DownloadStatus::Unsigned},
      {"an empty signature", "reset", served_, "", publisher_.PublicKey(), upgrader::DownloadStatus::Unsigned},
      {"an overlong signature", "reset", served_, signature + std::string(upgrader::kMaxSignatureBytes, 'x'),
       publisher_.PublicKey(), upgrader::DownloadStatus::Unsigned},
      {"the signature cut short", "set?path=/upgrade/kt/new/KestroSetup.sig&cut=20", served_, signature,
       publisher_.PublicKey(), upgrader::DownloadStatus::Unsigned},
      {"the signature refused", "set?path=/upgrade/kt/new/KestroSetup.sig&status=500", served_, signature,
       publisher_.PublicKey(), upgrader::DownloadStatus::Unsigned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the fault of the previous row, which would otherwise still apply, for instance the
    // 404 during the tampered case.
    service_->Control("reset");
    service_->Control(c.control);
    Serve(c.installer, c.signature);
    EXPECT_EQ(upgrader::DownloadInstaller(Url(), path, c.key), c.status);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(upgrader::DescribeDownload(c.status).empty());
  }
  // The last row serves a signature, so "served" and "served.sig" are the two entries. A partial
  // download left under another name in this folder would raise the count.
  const auto left = std::distance(std::filesystem::directory_iterator(dir_.path()), {});
  EXPECT_EQ(left, 2) << "only what is served";
  // Nothing normally listens on port 1, so the connection for the signature already fails. That
  // has to give NoAnswer, not Unsigned.
  EXPECT_EQ(upgrader::DownloadInstaller("http://127.0.0.1:1/upgrade/kt/new/KestroSetup", path, publisher_.PublicKey()),
            upgrader::DownloadStatus::NoAnswer);
}

}  // namespace
