// The update check against the reference service: which "SUPPORT" lists start the updater,
// the announcement kept, the manifests removed, and a check without any service.
#include "core/update_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/clock.h"
#include "platform/fs.h"
#include "testing/argument_recorder.h"
#include "testing/files.h"
#include "testing/reference_service.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

// An install folder with an updater that writes its arguments, one start a line.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(testing_support::DefaultFixtures(), fixtures_.path(), fs::copy_options::recursive);
    ASSERT_TRUE(testing_support::PutArgumentRecorder(install_.path(), core::kUpdaterProgram, starts_));
  }

  void WriteSupport(const std::string& list) {
    std::ofstream(fixtures_.path() / "newversion.dat", std::ios::trunc) << "[VERSION]\nSUPPORT=" << list << "\n";
  }

  // The install directory as the product holds it, ending with the host's separator.
  std::string Folder() const { return (install_.path() / "").string(); }

  // The updater's start lines once `count` have come (a start does not wait for the program).
  std::vector<std::string> StartLines(std::size_t count) const {
    std::vector<std::string> lines;
    // 500 rounds of 10 ms give the updater about five seconds; after that the lines found so far
    // are returned and the caller's size check fails.
    for (int waited = 0; waited < 500; ++waited) {
      // Each round reads the file again from its start, so lines from the round before must go or
      // they would count twice.
      lines.clear();
      if (fs::exists(starts_)) {
        std::string text = ReadFileBytes(starts_);
        // Only text closed by a newline counts, so a line still being written is left for the next
        // round.
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
          lines.push_back(text.substr(at, end - at));
        }
      }
      if (lines.size() >= count) break;
      platform::clock::Sleep(10);
    }
    return lines;
  }

  testing_support::TempDir fixtures_;
  testing_support::TempDir install_;
  testing_support::TempDir records_;
  fs::path starts_ = records_.path() / "starts.txt";
};

TEST_F(UpdateCheckTest, SupportEntriesAreComparedWhole) {
  struct Case {
    const char* support;
    int starts;
  };
  const Case cases[] = {
      {"3.0.1.2,3.0.1.3", 1},
      {"3.0.1.30", 0},
      {"3.0.1.3,3.0.1.3", 2},
      {"3.0.1.2, 3.0.1.3", 0},
      {"", 0},
  };
  testing_support::ReferenceService service(fixtures_.path());
  const core::UpdaterContext context{4242, 777};
  // The starts file is not emptied between cases, so the expected lines add up: 1 + 0 + 2 + 0 + 0
  // = 3.
  int expectedLines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.support);
    WriteSupport(c.support);
    EXPECT_EQ(core::RunUpdateCheck(Folder(), context), c.starts);
    expectedLines += c.starts;
    EXPECT_FALSE(fs::exists(install_.path() / "version.dat"));
    EXPECT_FALSE(fs::exists(install_.path() / "newversion.dat"));
  }
  std::vector<std::string> lines = StartLines(static_cast<std::size_t>(expectedLines));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(expectedLines));
  for (const std::string& line : lines) {
    // 4242 is the frame handle and 777 the process id from the context; the "2" between them is
    // fixed text.
    EXPECT_EQ(line, service.Url("/upgrade/kt/new/version.dat") + " 3.0.1.3 Kestro.exe 4242 2 777");
  }
}

TEST_F(UpdateCheckTest, AnnouncementIsKeptAsAnsiText) {
  testing_support::ReferenceService service(fixtures_.path());
  core::RunUpdateCheck(Folder(), {});
  core::Announcement kept = core::CurrentAnnouncement();
  EXPECT_EQ(kept.title, "Kestro 夏季维护公告");
  EXPECT_EQ(kept.url, "http://www.kestro.example/about/5959.html");
  EXPECT_EQ(kept.lastDay, "2026-12-31");
  EXPECT_FALSE(kept.content.empty());
}

TEST_F(UpdateCheckTest, ErrorPagesAndNoServiceGiveEmptyValues) {
  {
    // The inner block ends this service before the second half checks without one.
    testing_support::ReferenceService service(fixtures_.path());
    service.Control("set?path=/upgrade/kt/version.dat&status=500");
    service.Control("set?path=/upgrade/kt/new/version.dat&status=404");
    EXPECT_EQ(core::RunUpdateCheck(Folder(), {}), 0);
    EXPECT_EQ(core::CurrentAnnouncement().title, "");
  }
  // Nothing listens on the discard port of loopback: every download fails at once.
  testing_support::ScopedEnvironment web("KESTRO_WEB_HOST", "127.0.0.1:9");
  testing_support::ScopedEnvironment control("KESTRO_CONTROL_HOST", "127.0.0.1:9");
  EXPECT_EQ(core::RunUpdateCheck(Folder(), {}), 0);
  // The announcement outlives a single check, so a failed one must replace it with empty values
  // rather than leave the last one standing.
  EXPECT_EQ(core::CurrentAnnouncement().lastDay, "");
  EXPECT_FALSE(fs::exists(install_.path() / "version.dat"));
}

TEST_F(UpdateCheckTest, OverlongValuesAreCutToTheirField) {
  testing_support::ReferenceService service(fixtures_.path());
  std::ofstream(fixtures_.path() / "version.dat", std::ios::trunc)
      << "[MACRO]\nNTIFY_TITLE=" << std::string(3000, 'T') << "\nNTIFY_EXPIRE=2026-12-31\n";
  core::RunUpdateCheck(Folder(), {});
  // The cut falls inside the run of 3000 letters, so what is kept is exactly the limit's length.
  EXPECT_EQ(core::CurrentAnnouncement().title, std::string(core::kMaxManifestValueBytes, 'T'));
}

}  // namespace
