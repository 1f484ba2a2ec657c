#include "catalogue/carrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/hex.h"
#include "common/triple_des.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

using catalogue::CarrierCode;
using catalogue::CarrierOption;

constexpr const char* kAccount = "demo@kestro.example";

void WriteList(const std::string& path, const std::vector<std::string>& entries) {
  // Binary mode keeps the stream from turning "\r\n" into "\r\r\n" on Windows.
  std::ofstream file(path, std::ios::binary);
  for (const std::string& entry : entries) {
    file << common::BytesToHex(common::CipherBlocks(common::LoadTripleDes(), common::SystemKey(), entry, true))
         << "\r\n";
  }
}

// Every test gets its own settings file; the install folder, read once per process, is one
// temporary folder for the whole program, holding the carrier list the detection reads.
class CarrierTest : public ::testing::Test {
 protected:
  // The variable has to be set before the first test runs, as the install folder is read just
  // once; a value set per test would come too late.
  static void SetUpTestSuite() {
    installDir_ = new testing_support::TempDir();
    installEnvironment_ = new testing_support::ScopedEnvironment("KESTRO_INSTALL_DIR", installDir_->path().string() + "/");
    WriteList(installDir_->File("ipip.acl"), {"CN_Mobile_YiDong01", "192.0.2.0/24;", "CN_Unicom_LianTong01",
                                              "198.51.100.0/24;"});
  }
  static void TearDownTestSuite() {
    // Goes first, so that the variable does not outlast the folder it names.
    delete installEnvironment_;
    delete installDir_;
  }

  void SetUp() override {
    ASSERT_NE(common::LoadTripleDes(), nullptr) << "KestroTriple could not be loaded";
    catalogue::SetCarrierCode(catalogue::kDefaultCarrierCode);
  }

  // Waits (at most about five seconds) for a detection thread to set `code`.
  static bool CodeBecomes(const std::string& code) {
    for (int i = 0; i < 500 && CarrierCode() != code; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Read again, since a code set during the last sleep still counts.
    return CarrierCode() == code;
  }

  static testing_support::TempDir* installDir_;
  static testing_support::ScopedEnvironment* installEnvironment_;
  testing_support::TempDir folder_;
  // Must stay after folder_: members are initialised in declaration order, and the path comes from
  // that folder.
  core::UserSettings settings_{folder_.File("user.ini")};
};

testing_support::TempDir* CarrierTest::installDir_ = nullptr;
testing_support::ScopedEnvironment* CarrierTest::installEnvironment_ = nullptr;

TEST_F(CarrierTest, CodeIsReplacedWholeAndCutToThreeDigits) {
  EXPECT_EQ(CarrierCode(), "349");
  catalogue::SetCarrierCode("3512");
  EXPECT_EQ(CarrierCode(), "351");
  // Merely overwriting the first two digits of "351" would leave "351"; the result "350" shows
  // that nothing of the old code remains.
  catalogue::SetCarrierCode("35");
  EXPECT_EQ(CarrierCode(), "350");
}

TEST_F(CarrierTest, ReadersNeverSeeAMixOfTwoCodes) {
  std::atomic<bool> done{false};
  std::thread writer([&] {
    // The two codes differ in every digit, so a torn read such as "351" or "490" matches none of
    // the accepted values.
    for (int i = 0; i < 20000; ++i) catalogue::SetCarrierCode(i % 2 == 0 ? "350" : "491");
    done = true;
  });
  int mixed = 0;
  while (!done) {
    const std::string code = CarrierCode();
    // "349" is accepted because the reader may get in before the writer's first code.
    if (code != "349" && code != "350" && code != "491") ++mixed;
  }
  writer.join();
  EXPECT_EQ(mixed, 0);
}

TEST_F(CarrierTest, DetectionReadsTheListForTheAddress) {
  const std::string list = folder_.File("ipip.acl");
  WriteList(list, {"CN_Telecom_DianXin01", "203.0.113.0/24;", "CN_Mobile_YiDong01", "192.0.2.0/24;"});
  const struct {
    std::string address;
    std::string code;
  } cases[] = {{"192.0.2.77", "350"}, {"203.0.113.1", "349"}, {"198.51.100.1", "350"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // No case expects "351", so a detection that changes nothing cannot pass. The last address is
    // in no range and ends at the last carrier, YiDong, with "350".
    catalogue::SetCarrierCode("351");
    catalogue::DetectCarrierFrom(list, c.address);
    EXPECT_EQ(CarrierCode(), c.code);
  }
}

TEST_F(CarrierTest, MissingOrCarrierlessListLeavesTheCode) {
  // A code other than the default shows that the old code is kept, not reset.
  catalogue::SetCarrierCode("351");
  catalogue::DetectCarrierFrom(folder_.File("missing.acl"), "192.0.2.1");
  EXPECT_EQ(CarrierCode(), "351");
  const std::string list = folder_.File("ranges-only.acl");
  WriteList(list, {"192.0.2.0/24;"});
  catalogue::DetectCarrierFrom(list, "192.0.2.1");
  EXPECT_EQ(CarrierCode(), "351");
}

TEST_F(CarrierTest, DetectionNeedsAUsableAddress) {
  const std::string list = folder_.File("ipip.acl");
  // Read as "000.000.000.000", these would end at the last carrier, "351".
  WriteList(list, {"CN_Mobile_YiDong01", "192.0.2.0/24;", "CN_Unicom_LianTong01", "198.51.100.0/24;"});
  for (const char* address : {"", "192.0.2", "192.0.2.300", "unknown"}) {
    SCOPED_TRACE(address);
    catalogue::SetCarrierCode("349");
    catalogue::DetectCarrierFrom(list, address);
    EXPECT_EQ(CarrierCode(), "349");

    // Fresh settings hold no stored choice, so it is the address alone that keeps
    // ApplyStoredCarrier from starting a detection.
    testing_support::TempDir folder;
    core::UserSettings settings(folder.File("user.ini"));
    const catalogue::StoredCarrier applied = catalogue::ApplyStoredCarrier(settings, kAccount, address);
    EXPECT_FALSE(applied.detecting);
    EXPECT_EQ(CarrierCode(), "349");
  }
}

TEST_F(CarrierTest, StoredChoiceSetsTheCodeOfItsOption) {
  const struct {
    std::string stored;
    std::string code;
    CarrierOption ticked;
  } cases[] = {
      {"1", "349", CarrierOption::Telecom}, {"2", "351", CarrierOption::Mobile},
      {"3", "350", CarrierOption::Unicom},  {"4", "349", CarrierOption::Other},
      // Anything else leaves the code the call starts with.
      {"5", "349", CarrierOption::Telecom}, {"12", "349", CarrierOption::Telecom},
      {"", "349", CarrierOption::Telecom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    settings_.WriteEnciphered(kAccount, "宽带运营", c.stored);
    // "491" belongs to no option, so the rows that expect "349" for an unknown choice show that
    // the call first puts back the default.
    catalogue::SetCarrierCode("491");
    const catalogue::StoredCarrier applied = catalogue::ApplyStoredCarrier(settings_, kAccount, "192.0.2.1");
    EXPECT_EQ(CarrierCode(), c.code);
    EXPECT_EQ(applied.ticked, c.ticked);
    EXPECT_FALSE(applied.detecting);
  }
}

TEST_F(CarrierTest, NoStoredChoiceDetectsFromTheInstalledList) {
  const struct {
    std::string stored;  // empty: no value at all
    std::string address;
    std::string code;
  } cases[] = {{"", "192.0.2.5", "350"}, {"0", "198.51.100.5", "351"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    testing_support::TempDir folder;
    core::UserSettings settings(folder.File("user.ini"));
    // A stored "0" leads to detection, just as a missing value does.
    if (!c.stored.empty()) settings.WriteEnciphered(kAccount, "宽带运营", c.stored);
    const catalogue::StoredCarrier applied = catalogue::ApplyStoredCarrier(settings, kAccount, c.address);
    EXPECT_TRUE(applied.detecting);
    EXPECT_EQ(applied.ticked, CarrierOption::Telecom);
    // Waiting here also keeps this case's thread from writing its code during the next one.
    EXPECT_TRUE(CodeBecomes(c.code)) << CarrierCode();
  }
}

TEST_F(CarrierTest, PickedOptionIsStoredAndAppliedAtTheNextSignIn) {
  const struct {
    CarrierOption option;
    std::string stored;
    std::string code;
  } cases[] = {
      {CarrierOption::Telecom, "1", "349"},
      {CarrierOption::Mobile, "2", "351"},
      {CarrierOption::Unicom, "3", "350"},
      {CarrierOption::Other, "4", "349"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    catalogue::SetCarrierCode("491");
    catalogue::SetCarrierChoice(settings_, kAccount, c.option);
    EXPECT_EQ(CarrierCode(), c.code);
    // The fallback "0" is no option's digit, so a choice that was not stored would show.
    EXPECT_EQ(settings_.ReadEnciphered(kAccount, "宽带运营", "0"), c.stored);
    // Another account's choice is its own.
    EXPECT_EQ(settings_.ReadEnciphered("other@kestro.example", "宽带运营", "0"), "0");
    // Spoils the code again, so that the expected one can come from the stored choice alone.
    catalogue::SetCarrierCode("491");
    EXPECT_EQ(catalogue::ApplyStoredCarrier(settings_, kAccount, "192.0.2.1").ticked, c.option);
    EXPECT_EQ(CarrierCode(), c.code);
  }
}

TEST_F(CarrierTest, ShippedListReadsBackThroughTheReader) {
  if (std::string(SHIPPED_CARRIER_LIST).empty()) GTEST_SKIP() << "this build ships no carrier list (no kestro-acl)";
  const struct {
    std::string address;
    std::string code;
  } cases[] = {
      {"192.0.2.10", "349"},    {"198.51.100.10", "350"}, {"198.51.7.7", "350"},
      {"203.0.113.10", "351"},  {"100.64.0.1", "351"},    {"100.127.255.254", "351"},
      // Outside every range: the last carrier of the list.
      {"192.0.2.255", "351"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    catalogue::SetCarrierCode("491");
    catalogue::DetectCarrierFrom(SHIPPED_CARRIER_LIST, c.address);
    EXPECT_EQ(CarrierCode(), c.code);
  }
}

}  // namespace
