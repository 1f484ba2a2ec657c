/*
 * Checks the reading of the enciphered carrier list at two levels. The plain tests cover the
 * pieces: address to padded key, range entry to bounds, carrier entry to name and code. The
 * CarrierListTest cases then encipher whole lists and follow an address through CodeFromList,
 * where the order of the entries decides the answer. They need the triple-DES entry point loaded;
 * the plain tests do not.
 */
#include "carrier_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/hex.h"
#include "common/triple_des.h"

namespace {

using catalogue::BoundsOfRange;
using catalogue::RangeBounds;

// Three digits an octet let keys compare as text in numeric order: "009" sorts before "010", while
// "9" would sort after "10". Missing parts become zero, so a key does not show whether its address
// was complete; IsUsableAddress tells that.
TEST(UserAddressKey, PadsEveryOctetToThreeDigits) {
  const struct {
    std::string address;
    std::string key;
  } cases[] = {
      {"172.16.5.7", "172.016.005.007"},
      {"10.0.0.1", "010.000.000.001"},
      {"203.0.113.255", "203.000.113.255"},
      {"1.2.3", "001.002.003.000"},
      {"", "000.000.000.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(catalogue::UserAddressKey(c.address), c.key);
  }
}
// Usable means exactly four parts of one to three digits, each at most 255. Leading zeros pass
// within the three digits, so "010" is accepted and "0004" is not.
TEST(UserAddressKey, OnlyFourDecimalPartsAreAUsableAddress) {
  const struct {
    std::string address;
    bool usable;
  } cases[] = {
      {"203.0.113.57", true}, {"0.0.0.0", true},      {"255.255.255.255", true}, {"010.001.000.009", true},
      {"", false},            {"1.2.3", false},       {"1.2.3.4.5", false},      {"1.2.3.4.", false},
      {".1.2.3", false},      {"1..2.3", false},      {"1.2.3.256", false},      {"1.2.3.0004", false},
      {"1.2.3.-4", false},    {" 1.2.3.4", false},    {"1.2.3.4\r", false},     {"a.b.c.d", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(catalogue::IsUsableAddress(c.address), c.usable);
  }
}

TEST(RangeEntry, BoundsAreFirstHostAndTheAddressBeforeBroadcast) {
  const struct {
    std::string entry;
    std::string low;
    std::string high;
  } cases[] = {
      {"172.16.0.0/13;", "172.016.000.001", "172.023.255.254"},
      {"10.0.0.0/08;", "010.000.000.001", "010.255.255.254"},
      {"100.64.0.0/10;", "100.064.000.001", "100.127.255.254"},
      {"198.51.100.0/16;", "198.051.000.001", "198.051.255.254"},
      {"198.51.96.0/21;", "198.051.096.001", "198.051.103.254"},
      {"192.0.2.0/24;", "192.000.002.001", "192.000.002.254"},
      {"198.51.100.7/32;", "198.051.100.007", "198.051.100.007"},
      // Below /8 the low bound's zeros are not padded.
      {"64.0.0.0/02;", "064.0.0.1", "127.255.255.254"},
      {"1.0.0.0/00;", "000.0.0.1", "255.255.255.254"},
      // Prefixes 25 to 31 start at their block but end with the /24 around it.
      {"203.0.113.64/26;", "203.000.113.065", "203.000.113.254"},
      {"203.0.113.200/31;", "203.000.113.201", "203.000.113.254"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(catalogue::IsRangeEntry(c.entry));
    const std::optional<RangeBounds> bounds = BoundsOfRange(c.entry);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(bounds->low, c.low);
    EXPECT_EQ(bounds->high, c.high);
  }
}

TEST(RangeEntry, HoldsKeysOnlyWithinItsBounds) {
  const struct {
    std::string entry;
    std::string address;
    bool holds;
  } cases[] = {
      {"172.16.0.0/13;", "172.16.5.7", true},
      {"172.16.0.0/13;", "172.23.255.254", true},
      {"172.16.0.0/13;", "172.24.0.1", false},
      {"10.0.0.0/08;", "10.0.0.1", true},
      {"10.0.0.0/08;", "10.0.0.0", false},
      {"10.0.0.0/08;", "10.255.255.255", false},
      {"192.0.2.0/24;", "192.0.2.254", true},
      {"192.0.2.0/24;", "192.0.2.255", false},
      {"198.51.100.7/32;", "198.51.100.7", true},
      {"198.51.100.7/32;", "198.51.100.8", false},
      {"198.51.100.7/32;", "198.51.100.6", false},
      {"64.0.0.0/02;", "64.0.0.0", true},
      {"64.0.0.0/02;", "127.200.1.1", true},
      {"64.0.0.0/02;", "128.0.0.1", false},
      {"64.0.0.0/02;", "63.255.255.255", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry + " " + c.address);
    const std::optional<RangeBounds> bounds = BoundsOfRange(c.entry);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(bounds->Holds(catalogue::UserAddressKey(c.address)), c.holds);
  }
}

TEST(RangeEntry, EntriesOutsideTheFormHaveNoBounds) {
  const std::string longestAddress(catalogue::kMaxEntryField, '1');
  // A field of exactly the longest length still gives bounds; with one more digit, as in the cases
  // below, it does not.
  EXPECT_TRUE(BoundsOfRange(longestAddress + "/24;").has_value());
  const std::string cases[] = {
      "1",
      "1/2",
      longestAddress + "1/24;",
      "192.0.2.0/40;",
      "192.0.2.0/-1;",
  };
  for (const std::string& entry : cases) {
    SCOPED_TRACE(entry);
    EXPECT_FALSE(BoundsOfRange(entry).has_value());
  }
}

// The two characters go unchecked: without a number at its end, "YiDong" shrinks to "YiDo", which
// no carrier matches, and the code falls back to "349".
TEST(CarrierEntry, NameIsTheLastOfThreeOrMorePartsLessTwoCharacters) {
  const struct {
    std::string entry;
    std::string name;
    std::string code;
  } cases[] = {
      {"CN_Mobile_YiDong01", "YiDong", "350"},
      {"CN_Rail_TieTong_x_TieTong02", "TieTong", "350"},
      {"CN_Unicom_LianTong99", "LianTong", "351"},
      {"CN_Telecom_DianXin01", "DianXin", "349"},
      {"Mobile_YiDong01", "", "349"},
      {"CN_Mobile_YiDong", "YiDo", "349"},
      {"CN_Mobile_Y", "", "349"},
      {"CN_Mobile_", "", "349"},
      {"", "", "349"},
      {"a_b_" + std::string(120, 'n') + "01", std::string(catalogue::kMaxEntryField, 'n'), "349"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_FALSE(catalogue::IsRangeEntry(c.entry));
    EXPECT_EQ(catalogue::CarrierNameOf(c.entry), c.name);
    EXPECT_EQ(catalogue::CodeForDetectedName(catalogue::CarrierNameOf(c.entry)), c.code);
  }
}

// Lists enciphered as the shipped file is: each entry's blocks under the system key, as
// hexadecimal digits, one line each.
class CarrierListTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running with a null entry point.
  void SetUp() override { ASSERT_NE(entry_, nullptr) << "KestroTriple could not be loaded"; }

  std::string Encipher(const std::vector<std::string>& entries, const std::string& lineEnd) const {
    std::string list;
    for (const std::string& entry : entries) {
      list += common::BytesToHex(common::CipherBlocks(entry_, common::SystemKey(), entry, true)) + lineEnd;
    }
    return list;
  }

  // Reads the same list with both line endings and returns the answer for LF; a difference shows
  // up as a failure of its own.
  std::optional<std::string> CodeFor(const std::vector<std::string>& entries, const std::string& address) const {
    const std::string key = catalogue::UserAddressKey(address);
    const std::optional<std::string> withLf =
        catalogue::CodeFromList(Encipher(entries, "\n"), key, entry_, common::SystemKey());
    // A CR before each line's end changes nothing.
    EXPECT_EQ(catalogue::CodeFromList(Encipher(entries, "\r\n"), key, entry_, common::SystemKey()), withLf);
    return withLf;
  }

  common::TripleDesEntry entry_ = common::LoadTripleDes();
};

TEST_F(CarrierListTest, TheCarrierBeforeTheFirstMatchingRangeWins) {
  const std::vector<std::string> list = {
      "CN_Telecom_DianXin01", "203.0.113.0/24;",
      "CN_Mobile_YiDong01",   "192.0.2.0/24;",   "100.64.0.0/10;",
      "CN_Unicom_LianTong01", "198.51.100.0/24;",
      "CN_Other_Campus01",    "198.51.0.0/16;",
  };
  const struct {
    std::string address;
    std::optional<std::string> code;
  } cases[] = {
      {"203.0.113.9", "349"},
      {"192.0.2.1", "350"},
      {"100.100.1.1", "350"},
      {"198.51.100.254", "351"},
      // Matched by the /16 of the last carrier only: the /24 before it ends at .254.
      {"198.51.100.255", "349"},
      // No range holds it: the last carrier entry's code stays.
      {"8.8.8.8", "349"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(CodeFor(list, c.address), c.code);
  }
  // Here the last carrier's code is not "349", which shows that a miss yields that carrier's code
  // and not a fixed one.
  EXPECT_EQ(CodeFor({"CN_Unicom_LianTong01", "192.0.2.0/24;"}, "8.8.8.8"), "351");
}

TEST_F(CarrierListTest, CarrierWithTwoPartsHasNoName) {
  EXPECT_EQ(CodeFor({"CN_Mobile_YiDong01", "192.0.2.0/24;"}, "192.0.2.7"), "350");
  // An unnamed carrier still counts as a carrier: the answer is the fallback "349", not an empty
  // result.
  EXPECT_EQ(CodeFor({"Mobile_YiDong01", "192.0.2.0/24;"}, "192.0.2.7"), "349");
}

TEST_F(CarrierListTest, MalformedRangesAreSkipped) {
  const std::string overlong = std::string(catalogue::kMaxEntryField + 1, '1') + "/24;";
  EXPECT_EQ(CodeFor({"CN_Mobile_YiDong01", "1/2", overlong, "192.0.2.0/24;", "CN_Unicom_LianTong01"}, "192.0.2.7"),
            "350");
}

TEST_F(CarrierListTest, NoCarrierEntryGivesNoCode) {
  EXPECT_EQ(CodeFor({}, "192.0.2.7"), std::nullopt);
  // The match before the first carrier ends the reading; going on to YiDong would have given
  // "350".
  EXPECT_EQ(CodeFor({"192.0.2.0/24;", "CN_Mobile_YiDong01"}, "192.0.2.7"), std::nullopt);
}

TEST_F(CarrierListTest, WithoutTheCipherNothingIsRead) {
  // Undeciphered, every line would read as a carrier entry without a name ("349").
  const std::string list = Encipher({"CN_Mobile_YiDong01", "192.0.2.0/24;"}, "\n");
  EXPECT_EQ(catalogue::CodeFromList(list, catalogue::UserAddressKey("192.0.2.7"), nullptr, common::SystemKey()),
            std::nullopt);
}

}  // namespace
