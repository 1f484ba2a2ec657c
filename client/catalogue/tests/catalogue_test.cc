/*
 * Runs catalogue fetches and lookups against a reference service that serves documents from a
 * temporary directory. A test writes its node and load documents, calls the lookup, and then
 * checks the returned records and how many requests the service counted. The cache tests also
 * start the expiry threads and wait on a scaled clock. Request counts add up within a test, so
 * each expected number depends on all the steps before it.
 */
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "common/text.h"
#include "platform/ansi.h"
#include "platform/clock.h"
#include "testing/reference_service.h"
#include "testing/temp_dir.h"

namespace {

using catalogue::NodeRecord;

constexpr const char* kDirectoryPath = "/vpn/cfgcontrol.php";
constexpr const char* kLoadPath = "/vpn/serverload_sp.html";

const catalogue::Account kAccount{"demo@kestro.example", "demo1234"};
const catalogue::Account kOtherAccount{"basic@kestro.example", "basic1234"};

// The id is also the last octet of both addresses, so a test can tell which record an address came
// from: id 4 gives 198.18.64.4. Ids above 255 would no longer make valid addresses.
std::string Node(const std::string& id, const std::string& name) {
  return "<server><id>" + id + "</id><servername>" + name + "</servername><serverip>198.18.64." + id +
         "</serverip><pingip>198.18.96." + id +
         "</pingip><rank>100</rank><level>5</level><linetype>349</linetype><lineweight>10</lineweight>"
         "<areaweight>1</areaweight></server>";
}

std::string Load(const std::string& id, const std::string& load) {
  return "<server><id>" + id + "</id><serverload>" + load + "</serverload></server>";
}

// The default accounts and games, and node documents each test writes for itself.
class CatalogueTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the service already exists when these copies
  // land. No node or load document is copied; a test that needs them has to write them.
  CatalogueTest() {
    for (const char* name : {"accounts.txt", "games.xml"}) {
      std::filesystem::copy_file(testing_support::DefaultFixtures() / name, fixtures_.path() / name);
    }
  }

  // Truncation makes a second call replace the document. The temporary stream is closed at the end
  // of the statement, so the whole text is in the file before the test goes on to its next
  // request.
  void Write(const char* name, const std::string& utf8) {
    std::ofstream(fixtures_.path() / name, std::ios::binary | std::ios::trunc) << utf8;
  }

  static std::vector<std::string> Names(const std::vector<NodeRecord>& nodes) {
    std::vector<std::string> names;
    for (const NodeRecord& node : nodes) names.push_back(node[catalogue::kServerName]);
    return names;
  }

  // Declared before service_, which is given its path: the directory is created first and removed
  // last.
  testing_support::TempDir fixtures_;
  testing_support::ReferenceService service_{fixtures_.path()};
};

TEST_F(CatalogueTest, TheGameCatalogueIsReadInDocumentOrderAsAnsiText) {
  catalogue::GameCatalogue games = catalogue::FetchGameCatalogue();
  ASSERT_EQ(games.size(), 5u);
  EXPECT_EQ(games[0], (catalogue::GameRecord{"星环远征", "198.18.10.0:255.255.255.0|198.18.11.0:255.255.255.0",
                                             "1,2,3,4,5,6", "ht", "198.18.200.0:255.255.255.0", "starring", "1001"}));
  EXPECT_EQ(games[4][catalogue::kGname], "更新/下载");
}

// To the caller an error status, an unreadable body and a refused connection look alike: an empty
// catalogue, with no separate error to handle.
TEST_F(CatalogueTest, NoGamesWhenTheCatalogueIsUnreachableOrNoDocument) {
  for (const char* control : {"set?path=/vpn/game_select_config.html&status=500",
                              "set?path=/vpn/game_select_config.html&bom=0", "refuse?ms=1000"}) {
    SCOPED_TRACE(control);
    ASSERT_EQ(service_.Control(control), "ok");
    EXPECT_TRUE(catalogue::FetchGameCatalogue().empty());
  }
}

TEST_F(CatalogueTest, LookupFollowsTheIdsAndKeepsOnlyNodesWithALoad) {
  Write("nodes.xml", "<servers>" + Node("1", "one") + Node("2", "two") + Node("3", "three") + Node("2", "two again") +
                         Node("4", "four") + "</servers>");
  Write("load.xml", "<loads>" + Load("1", "35%") + Load("2", "100%") + Load("4", "7%") + "</loads>");
  catalogue::NodeCatalogue nodes;
  // As a game's "nodes" text is split: empty tokens kept, then skipped by the lookup.
  std::vector<std::string> ids = common::SplitText("4,,2,3,9,1,", ',');
  // The split yields seven tokens, two of them empty. Without those, 3 and 9, the ids 4, 2 and 1
  // remain, and the result keeps their order rather than the directory's.
  std::vector<NodeRecord> found = nodes.LookupNodes(ids, kAccount);
  // 3 has no load and 9 no directory entry; of the two 2s the first counts.
  EXPECT_EQ(Names(found), (std::vector<std::string>{"four", "two", "one"}));
  for (const NodeRecord& node : found) {
    SCOPED_TRACE(node[catalogue::kNodeId]);
    // The load is the last position of a record, so the size must be its index plus one.
    ASSERT_EQ(node.size(), static_cast<std::size_t>(catalogue::kServerLoad) + 1);
    EXPECT_EQ(node[catalogue::kServerIp], "198.18.64." + node[catalogue::kNodeId]);
  }
  EXPECT_EQ(found[1][catalogue::kServerLoad], "100%");
  EXPECT_EQ(service_.LastTarget(kDirectoryPath), "/vpn/cfgcontrol.php?u=demo%40kestro.example&p=demo1234");
}

TEST_F(CatalogueTest, AnUnknownAccountLearnsOfNoNode) {
  Write("nodes.xml", "<servers>" + Node("1", "one") + "</servers>");
  Write("load.xml", "<loads>" + Load("1", "35%") + "</loads>");
  catalogue::NodeCatalogue nodes;
  // Node 1 has both a directory entry and a load, so the wrong password alone accounts for the
  // empty result.
  EXPECT_TRUE(nodes.LookupNodes({"1"}, {"demo@kestro.example", "wrong"}).empty());
}

// The caches' lifetimes run on the scaled clock; the test waits them out in real time.
class CatalogueCacheTest : public CatalogueTest {
 protected:
  void SetUp() override {
    // A larger scale would make the waits too long. GTEST_SKIP returns from SetUp, so no expiry
    // thread is started and the test body does not run.
    if (platform::clock::TimeScale() > 0.01) GTEST_SKIP() << "needs KESTRO_TIME_SCALE of at most 0.01 (set by CTest)";
    Write("nodes.xml", "<servers>" + Node("1", "one") + Node("2", "two") + "</servers>");
    Write("load.xml", "<loads>" + Load("1", "35%") + Load("2", "60%") + "</loads>");
    nodes_.StartExpiryThreads();
  }

  // Sleeps `scaledMs` of the product's clock, plus `marginMs` real.
  static void Wait(std::uint32_t scaledMs, int marginMs) {
    // At a scale of 0.01, 60000 scaled ms become 600 real ms, and a margin of 700 makes 1300. The
    // margin is left unscaled because thread wake-ups and requests take real time.
    auto real = static_cast<long>(scaledMs * platform::clock::TimeScale()) + marginMs;
    std::this_thread::sleep_for(std::chrono::milliseconds(real));
  }

  // As a member of the derived fixture it is destroyed before service_ and fixtures_, so the
  // catalogue goes while both still exist.
  catalogue::NodeCatalogue nodes_;
};

TEST_F(CatalogueCacheTest, TheDirectoryIsFetchedOnceInItsLifetimeAndTheLoadAgainAfterIts) {
  EXPECT_EQ(nodes_.LookupNodes({"1", "2"}, kAccount).size(), 2u);
  EXPECT_EQ(service_.RequestCount(kDirectoryPath), 1);
  EXPECT_EQ(service_.RequestCount(kLoadPath), 1);

  // Past the load table's lifetime, well within the directory's; another account signs in.
  Wait(catalogue::NodeCatalogue::kLoadTableLifetimeMs, 700);
  // The cached directory is not tied to an account: this one gets node 1 from the copy fetched for
  // kAccount.
  EXPECT_EQ(nodes_.LookupNodes({"1"}, kOtherAccount).size(), 1u);
  EXPECT_EQ(service_.RequestCount(kDirectoryPath), 1);
  EXPECT_EQ(service_.RequestCount(kLoadPath), 2);

  Wait(catalogue::NodeCatalogue::kNodeDirectoryLifetimeMs, 700);
  EXPECT_EQ(nodes_.LookupNodes({"1"}, kOtherAccount).size(), 1u);
  EXPECT_EQ(service_.RequestCount(kDirectoryPath), 2);
  EXPECT_EQ(service_.LastTarget(kDirectoryPath), "/vpn/cfgcontrol.php?u=basic%40kestro.example&p=basic1234");
}

TEST_F(CatalogueCacheTest, DocumentsThatDoNotParseOrDoNotComeKeepThePreviousMaps) {
  std::vector<std::string> ids{"1", "2"};
  ASSERT_EQ(Names(nodes_.LookupNodes(ids, kAccount)), (std::vector<std::string>{"one", "two"}));

  // The last tag opens an element where the root should be closed, so parsing fails. The new name
  // would show up in the result if any part of the document were used.
  Write("nodes.xml", "<servers>" + Node("1", "changed") + "<server>");
  Write("load.xml", "<loads><server><id>1</id>");
  // The directory has the longer lifetime, so this wait outlasts the load table as well.
  Wait(catalogue::NodeCatalogue::kNodeDirectoryLifetimeMs, 700);
  EXPECT_EQ(Names(nodes_.LookupNodes(ids, kAccount)), (std::vector<std::string>{"one", "two"}));
  // The second request proves that the old names survived a failed parse, and were not just served
  // from a cache that had yet to expire.
  EXPECT_EQ(service_.RequestCount(kDirectoryPath), 2);
  EXPECT_EQ(service_.RequestCount(kLoadPath), 2);
  // A directory that did not parse is asked for again at the next lookup.
  EXPECT_EQ(nodes_.FetchLoadTable().size(), 2u);
  nodes_.LookupNodes(ids, kAccount);
  EXPECT_EQ(service_.RequestCount(kDirectoryPath), 3);

  // Nothing answers, not even the retry: the maps stay too.
  ASSERT_EQ(service_.Control("refuse?ms=1500"), "ok");
  EXPECT_EQ(Names(nodes_.LookupNodes(ids, kAccount)), (std::vector<std::string>{"one", "two"}));
}

TEST_F(CatalogueCacheTest, BodiesCutShortKeepThePreviousMapsAndLeaveTheFlagsClear) {
  std::vector<std::string> ids{"1", "2"};
  ASSERT_EQ(Names(nodes_.LookupNodes(ids, kAccount)), (std::vector<std::string>{"one", "two"}));
  // Both documents are well formed and list one node instead of two, so a wrongly replaced map
  // would show in the names or in the size. Only the cut made below spoils them.
  Write("nodes.xml", "<servers>" + Node("1", "changed") + "</servers>");
  Write("load.xml", "<loads>" + Load("1", "35%") + "</loads>");
  for (const char* path : {kDirectoryPath, kLoadPath}) {
    ASSERT_EQ(service_.Control(std::string("set?path=") + path + "&cut=40"), "ok");
  }
  Wait(catalogue::NodeCatalogue::kNodeDirectoryLifetimeMs, 700);

  EXPECT_EQ(Names(nodes_.LookupNodes(ids, kAccount)), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(service_.RequestCount(kDirectoryPath), 2);
  EXPECT_EQ(service_.RequestCount(kLoadPath), 2);
  // Neither cache counts as loaded: the next lookup asks for both again.
  EXPECT_EQ(nodes_.FetchLoadTable().size(), 2u);
  EXPECT_EQ(service_.RequestCount(kLoadPath), 3);
  nodes_.LookupNodes(ids, kAccount);
  EXPECT_EQ(service_.RequestCount(kDirectoryPath), 3);

  // Whole answers again replace the maps.
  ASSERT_EQ(service_.Control("reset"), "ok");
  // No wait is needed, because the failed fetches left both caches unloaded. Node 2 is now missing
  // from both documents and drops out of the result.
  EXPECT_EQ(Names(nodes_.LookupNodes(ids, kAccount)), (std::vector<std::string>{"changed"}));
}

}  // namespace
