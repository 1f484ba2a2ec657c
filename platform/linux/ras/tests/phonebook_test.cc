/*
 * Checks the phonebook through its public calls and through the bytes of the two files it leaves
 * behind. Entries and dial parameters are written, read back and compared, and refused values must
 * leave the files as they were. Reading the raw files shows what the calls cannot, namely whether
 * a password ended up in the wrong place. Each test starts with an empty temporary folder, so an
 * entry has to be set before its dial parameters can be.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <tuple>

#include "platform/ras.h"
#include "ras_test_support.h"
#include "testing/files.h"

namespace {

namespace ras = platform::ras;
using ras_testing::RasPlaces;
using testing_support::ReadFileBytes;

// The tuple holds references into the entry, which therefore has to outlive it. A new field of
// Entry must be added here, or the round-trip test will not notice its loss.
auto Fields(const ras::Entry& e) {
  return std::tie(e.type, e.netProtocols, e.redialCount, e.redialPause, e.vpnStrategy, e.options,
                  e.options2, e.encryptionType, e.framingProtocol, e.countryId, e.countryCode,
                  e.dialMode, e.dialExtraPercent, e.dialExtraSampleSeconds, e.hangUpExtraPercent,
                  e.hangUpExtraSampleSeconds, e.localPhoneNumber, e.deviceType, e.deviceName);
}

// Every number field set to its own value, so that two fields swapped would show.
ras::Entry NumberedEntry(std::uint32_t base) {
  ras::Entry entry;
  // Sixteen fields take consecutive values: base 1 gives 1 to 16, and base 0xFFFFFFF0 ends exactly
  // at 0xFFFFFFFF.
  std::uint32_t next = base;
  entry.type = next++;
  entry.netProtocols = next++;
  entry.redialCount = next++;
  entry.redialPause = next++;
  entry.vpnStrategy = next++;
  entry.options = next++;
  entry.options2 = next++;
  entry.encryptionType = next++;
  entry.framingProtocol = next++;
  entry.countryId = next++;
  entry.countryCode = next++;
  entry.dialMode = next++;
  entry.dialExtraPercent = next++;
  entry.dialExtraSampleSeconds = next++;
  entry.hangUpExtraPercent = next++;
  entry.hangUpExtraSampleSeconds = next++;
  return entry;
}

class PhonebookTest : public ::testing::Test {
 protected:
  RasPlaces places_;
};

TEST_F(PhonebookTest, EntriesKeepEveryField) {
  ras::Entry ordinary = NumberedEntry(1);
  ordinary.localPhoneNumber = "198.18.0.1";
  ordinary.deviceType = "vpn";
  ordinary.deviceName = "WAN Miniport (IKEv2)";
  // Values the phonebook's format could alter: blanks and quotes at the ends, '=', GBK text,
  // numbers beyond the signed range (option bits).
  ras::Entry awkward = NumberedEntry(0xFFFFFFF0u);
  awkward.localPhoneNumber = " padded\t";
  awkward.deviceType = "\"quoted\"";
  awkward.deviceName = "a=b; [加速] '线路'";
  struct Case {
    const char* name;
    ras::Entry entry;
  } cases[] = {{"Kestro", ordinary}, {"加速 线路", awkward}, {"all zero", ras::Entry{}}};
  // All entries are written before any is read, so a write that damages a neighbouring entry shows
  // up in the second loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ras::SetEntryProperties(c.name, c.entry), 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The target starts with other values, so a field that the call fails to fill is seen. With a
    // fresh Entry the "all zero" case would pass even if nothing were read.
    ras::Entry read = NumberedEntry(99);
    ASSERT_EQ(ras::GetEntryProperties(c.name, read), 0);
    EXPECT_EQ(Fields(read), Fields(c.entry));
  }
  ras::Entry read;
  ASSERT_EQ(ras::GetEntryProperties("KESTRO", read), 0) << "entry names ignore case";
  EXPECT_EQ(Fields(read), Fields(ordinary));

  ASSERT_EQ(ras::SetEntryProperties("kestro", awkward), 0);
  ASSERT_EQ(ras::GetEntryProperties("Kestro", read), 0);
  EXPECT_EQ(Fields(read), Fields(awkward)) << "a second write replaces the entry";
}

TEST_F(PhonebookTest, MissingEntriesAnswer623) {
  ASSERT_EQ(ras::SetEntryProperties("Kestro", {}), 0);
  ras::Entry entry;
  ras::DialParams params{"Other", "", "player", "secret", ""};
  EXPECT_EQ(ras::GetEntryProperties("Other", entry), ras::kErrorCannotFindEntry);
  EXPECT_EQ(ras::SetEntryDialParams(params, true), ras::kErrorCannotFindEntry);
  EXPECT_EQ(ras::GetEntryDialParams("Other", params), ras::kErrorCannotFindEntry);
  // The refused write of dial parameters must not have created the entry as a side effect.
  EXPECT_EQ(ReadFileBytes(places_.phonebook()).find("Other"), std::string::npos);
}

TEST_F(PhonebookTest, KeepsThePasswordOnlyWhenAskedAndNeverInThePhonebook) {
  ASSERT_EQ(ras::SetEntryProperties("Kestro", {}), 0);
  // The order matters: the first round stores a password and the second has to erase it.
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    const std::string password = keep ? "Kept-Pa55" : "Dropped-Pa55";
    ASSERT_EQ(ras::SetEntryDialParams({"Kestro", "", "player", password, "ACCEL"}, keep), 0);
    ras::DialParams read;
    ASSERT_EQ(ras::GetEntryDialParams("kestro", read), 0);
    EXPECT_EQ(read.userName, "player");
    EXPECT_EQ(read.domain, "ACCEL");
    EXPECT_EQ(read.password, keep ? password : "");
    EXPECT_EQ(ReadFileBytes(places_.phonebook()).find(password), std::string::npos);
    // Both rounds look for the first round's password. It must be present after the first and gone
    // after the second, although the second was given a different one.
    EXPECT_EQ(ReadFileBytes(places_.credentials()).find("Kept-Pa55") != std::string::npos, keep)
        << "a password no longer kept is forgotten";
  }
  struct stat st {};
  ASSERT_EQ(::stat(places_.credentials().c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the administrator reads kept passwords";
}

TEST_F(PhonebookTest, RefusesWhatWouldBreakTheFilesAndChangesNothing) {
  ASSERT_EQ(ras::SetEntryProperties("Kestro", {}), 0);
  // Taken after the valid entry is written, so the comparison at the end covers an existing entry
  // as well as the absence of new ones.
  const std::string before = ReadFileBytes(places_.phonebook());
  auto withPhone = [](std::string phone) {
    ras::Entry entry;
    entry.localPhoneNumber = std::move(phone);
    return entry;
  };
  auto withDeviceType = [](std::string type) {
    ras::Entry entry;
    entry.deviceType = std::move(type);
    return entry;
  };
  // The names fail for a line break, a closing bracket with a break, emptiness, a leading blank
  // and a length of 257. The fields fail for a break, 129 characters of phone number and 17 of
  // device type.
  struct EntryCase {
    std::string name;
    ras::Entry entry;
  } entries[] = {
      {"Kes\ntro", {}},
      {"Kestro]\r\n[x", {}},
      {"", {}},
      {" Kestro", {}},
      {std::string(257, 'k'), {}},
      {"Kestro", withPhone("198.18.0.1\r\nentry=x")},
      {"Kestro", withPhone(std::string(129, '1'))},
      {"Kestro", withDeviceType(std::string(17, 'v'))},
  };
  for (const EntryCase& c : entries) {
    SCOPED_TRACE(c.name.substr(0, 20));
    EXPECT_EQ(ras::SetEntryProperties(c.name, c.entry), 87);
  }
  ras::DialParams params[] = {
      {"Kestro", "", "play\ner", "", ""},
      {"Kestro", "", "player", "pass\rword", ""},
      {"Kestro", "", "player", std::string(257, 'p'), ""},
      {"Kestro", "", "player", "", std::string(16, 'd')},
  };
  for (const ras::DialParams& p : params) {
    SCOPED_TRACE(p.userName + "/" + p.domain);
    // Asking to keep the password makes the check on the credentials file below meaningful, since
    // an accepted case would have had something to store there.
    EXPECT_EQ(ras::SetEntryDialParams(p, true), 87);
  }
  EXPECT_EQ(ReadFileBytes(places_.phonebook()), before);
  EXPECT_FALSE(std::filesystem::exists(places_.credentials()));
}

}  // namespace
