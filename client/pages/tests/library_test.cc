// The game library on the headless backend, driven as a user drives it: the catalogue on the
// drawer's add-game page, the grid of my games with its fixed tiles and page dots, choosing
// and deleting games, logos, the hover feedback, and the lists longer than the tables.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accel/client_state.h"
#include "catalogue/catalogue.h"
#include "catalogue/process_catalogue.h"
#include "core/user_settings.h"
#include "pages/drawer_dialog.h"
#include "pages/game_list.h"
#include "pages/game_logo.h"
#include "pages/second_dialog.h"
#include "platform/clock.h"
#include "testing/reference_service.h"
#include "testing/ui_driver.h"
#include "tests/panel_fixture.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/option.h"

namespace {

namespace driver = testing_support;
using pages::CDrawerDialog;
using pages::CSecondDialog;

// Stored and StoreGames use this account's section, so it has to be the account the fixture signs
// in with.
constexpr char kAccount[] = "player1";

// Only the name, the category flags and the id vary. Each letter of the flags puts the game in one
// category: "h" lists it under 热门游戏, "t" under STEAM, and "th" under both.
catalogue::GameRecord Game(const std::string& name, const std::string& flag, const std::string& id) {
  return {name, "", "1", flag, "", id, "1"};
}

// The reference service's catalogue, fetched once.
const catalogue::GameCatalogue& ServiceGames() {
  // The service runs only while the lambda does. Later calls return the stored catalogue without
  // another fetch.
  static const catalogue::GameCatalogue games = [] {
    testing_support::ReferenceService service;
    return catalogue::FetchGameCatalogue();
  }();
  return games;
}

const core::UserSettings& Settings() { return core::UserSettings::Installed(); }
std::string Stored(const char* key) { return Settings().ReadPlain(kAccount, key, "<none>"); }

class LibraryTest : public pages_testing::PanelFixture {
 protected:
  void SetUp() override {
    // Stops here when the fetch brought nothing, instead of letting each test fail later on a
    // missing game.
    ASSERT_FALSE(ServiceGames().empty());
    pages::TheClientState().Reset();
    // Some tests install a catalogue of their own; setting the service's again here keeps it from
    // reaching the next test or the next round of a loop.
    catalogue::SetProcessGames(ServiceGames());
    PanelFixture::SetUp();
  }

  // A fresh sign-in of the same account.
  void SignInAgain() {
    // The panels close and the loop runs until idle before a new drawer is made, so the sign-in
    // meets new windows. The stored settings are left as they are, which is what the callers test.
    pages::ClosePanels();
    driver::RunUntilIdle();
    pages::CreateDrawer(*login_);
    SignIn();
  }

  // My games, through the drawer's 游戏中心 (the drawer stays out on the add-game page).
  void ShowMyGames() {
    ClickAndSettle(*drawer_, "游戏中心");
    ASSERT_EQ(panel_->CurrentPage(), CSecondDialog::kMyGamesPage);
  }

  // The names of the grid's tiles, slot by slot.
  std::vector<std::string> Tiles() const {
    // The tree lock is held while the references are resolved and the names are copied.
    ui::TreeLock lock(ui::TreeMutex());
    std::vector<std::string> names;
    for (const ui::ControlRef& tile : panel_->gridGames) {
      // Slots without a tile are skipped, so the result is as long as the number of tiles laid,
      // not the size of the table.
      if (const ui::Control* button = tile.Get()) names.push_back(button->Name());
    }
    return names;
  }
  // The first nine tiles: what the grid's three rows show.
  std::vector<std::string> Screen() const {
    std::vector<std::string> names = Tiles();
    // The grid is laid from the chosen screen on to the end of the list, so Tiles() may run past
    // the screen. With 16 games dot 1 lays 18 tiles, and the first nine, g16 to g8, are the ones
    // in view.
    if (names.size() > 9) names.resize(9);
    return names;
  }
  ui::Control& Tile(int slot) const {
    ui::Control* button = panel_->gridGames[slot].Get();
    EXPECT_NE(button, nullptr) << slot;
    return *button;
  }
  // The page dots the user sees.
  std::vector<std::string> Dots() const {
    std::vector<std::string> names;
    auto* dots = panel_->Find<ui::Container>("pagelist");
    for (std::size_t i = 0; dots != nullptr && i < dots->Count(); ++i) {
      // Dots that are not needed stay in the container but hidden, so counting the children would
      // give too many.
      if (dots->ItemAt(i)->IsVisible()) names.push_back(dots->ItemAt(i)->Name());
    }
    return names;
  }
  std::string Text(const char* name) const { return panel_->Find<ui::Control>(name)->Text(); }
  bool Visible(const char* name) const { return panel_->Find<ui::Control>(name)->IsVisible(); }

  // Clicks the catalogue game `name` in `category` on the drawer's add-game page (opened
  // with 游戏中心 when it is not out), scrolling the list to it.
  void AddFromCatalogue(const std::string& name, const char* category = "热门游戏") {
    // Both conditions matter: the drawer can be on the add-game page and still be put away, as it
    // is after a game is chosen.
    if (drawer_->CurrentPage() != CDrawerDialog::kAddGamePage || !panel_->drawerOpen) ShowMyGames();
    ClickAndSettle(*drawer_, category);
    ui::Control* button = nullptr;
    for (ui::Button* listed : drawer_->gameButtons) {
      // Names are compared because Text() is padded for display. Unused entries of the table are
      // null.
      if (listed != nullptr && listed->Name() == name) button = listed;
    }
    ASSERT_NE(button, nullptr) << name << " is listed";
    auto& list = *drawer_->Find<ui::List>("addgame");
    // Position() already includes the current scroll, so the distance to the list's top is added
    // to it. With a scroll of 100, the button at 500 and the list at 200, the new scroll is 400
    // and the button's row lies at the top.
    list.SetRowScroll(list.RowScroll() + button->Position().top - list.Position().top);
    // The new scroll has to be laid out before the click, which goes to where the button is.
    driver::RunUntilIdle();
    ASSERT_TRUE(driver::Click(*button)) << name;
    driver::RunUntilIdle();
  }

};

// The tile's name comes from a constant of its own, separate from kDownloadEntry in the list,
// while the add-game tile is named as its entry is.
const std::string kDownload = pages::library::kDownloadTileName;
const std::string kAdd = pages::library::kAddGameEntry;

TEST_F(LibraryTest, AFirstSignInWritesTheDefaultListOnceAndADeletedDefaultStaysDeleted) {
  SignIn();
  EXPECT_EQ(Stored("gamelist"), "Twitch");
  // This mark records that the default list was written. It is what keeps Twitch away at the
  // second sign-in, when the list is empty.
  EXPECT_EQ(Stored("gamedefault"), "1");
  EXPECT_TRUE(Visible("addgame")) << "no game chosen yet";
  EXPECT_FALSE(Visible("Beginspeed"));

  ShowMyGames();
  EXPECT_EQ(Tiles(), (std::vector<std::string>{"Twitch", kDownload, kAdd}));
  EXPECT_EQ(Dots(), std::vector<std::string>{"lll1"});

  // The delete button shows while the pointer is over the tile, and stays while it moves on.
  ui::Control& remove = *panel_->gridDeletes[0].Get();
  // The button is hidden until the pointer is over the tile, so a click has to wait for the hover
  // feedback.
  ASSERT_TRUE(driver::Hover(Tile(0)));
  RunUntil([&] { return remove.IsVisible(); });
  ASSERT_TRUE(driver::Click(remove));
  driver::RunUntilIdle();
  EXPECT_EQ(Tiles(), (std::vector<std::string>{kDownload, kAdd}));
  EXPECT_EQ(Stored("gamelist"), "");

  SignInAgain();
  EXPECT_EQ(Stored("gamelist"), "") << "the default list is written once";
  ShowMyGames();
  EXPECT_EQ(Tiles(), (std::vector<std::string>{kDownload, kAdd}));
}

TEST_F(LibraryTest, TheCatalogueListsACategoryInRowsOfThreePaddedNames) {
  std::vector<catalogue::GameRecord> games;
  // Five games flagged "h" and the one flagged "th" make six under 热门游戏; "Steam One" is left out
  // there.
  for (int i = 0; i < 5; ++i) games.push_back(Game("hot" + std::to_string(i), "h", "x"));
  games.push_back(Game("Steam One", "t", "x"));
  games.push_back(Game("星环远征", "th", "x"));
  // Replaces the catalogue from SetUp before the drawer lists it.
  catalogue::SetProcessGames(games);
  SignIn();
  ClickAndSettle(*drawer_, "游戏中心");
  auto* list = drawer_->Find<ui::List>("addgame");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 2u) << "six hot games, two rows";
  ASSERT_NE(drawer_->gameButtons[5], nullptr);
  EXPECT_EQ(drawer_->gameButtons[5]->Name(), "星环远征");
  // Four characters of two bytes make 8, so eight spaces follow. The name itself stays unpadded.
  EXPECT_EQ(drawer_->gameButtons[5]->Text(), "星环远征        ") << "padded to 16 bytes";
  EXPECT_EQ(drawer_->gameButtons[6], nullptr);

  ClickAndSettle(*drawer_, "STEAM");
  EXPECT_EQ(list->Count(), 1u);
  ASSERT_NE(drawer_->gameButtons[1], nullptr);
  EXPECT_EQ(drawer_->gameButtons[0]->Name(), "Steam One");
  EXPECT_EQ(drawer_->gameButtons[1]->Name(), "星环远征");
  // This entry held hot2 a moment ago: changing the category also clears the entries the new one
  // does not fill.
  EXPECT_EQ(drawer_->gameButtons[2], nullptr);
  ClickAndSettle(*drawer_, "ORIGIN");
  EXPECT_EQ(drawer_->gameButtons[0], nullptr);
  EXPECT_EQ(list->Count(), 1u) << "an empty category keeps its first row";
}

TEST_F(LibraryTest, AddingAGameTwiceKeepsOneTileAndMovesItToTheFront) {
  SignIn();
  AddFromCatalogue("星环远征");
  EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kMyGamesPage);
  AddFromCatalogue("风暴竞技场");
  // The list goes from 风暴竞技场|星环远征|Twitch to 星环远征|风暴竞技场|Twitch: the old entry is taken out before
  // the game is put in front.
  AddFromCatalogue("星环远征");
  EXPECT_EQ(Tiles(), (std::vector<std::string>{"星环远征", "风暴竞技场", "Twitch", kDownload, kAdd}));
  EXPECT_EQ(Stored("gamelist"), "星环远征|风暴竞技场|Twitch");
  EXPECT_TRUE(drawer_->IsVisible()) << "the drawer stays out for the next game";
}

TEST_F(LibraryTest, ChoosingAGameShowsItAndDeletingItEmptiesTheStoredChoiceOnly) {
  SignIn();
  AddFromCatalogue("星环远征");
  // A newly added game takes slot 0, which is why the tests click or hover Tile(0) after adding.
  ASSERT_EQ(Tile(0).Name(), "星环远征");
  ASSERT_TRUE(panel_->drawerOpen);
  ASSERT_TRUE(driver::Click(Tile(0)));
  driver::RunUntilIdle();
  EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kChosenGamePage);
  EXPECT_EQ(pages::TheClientState().CurrentGame(), "星环远征");
  EXPECT_EQ(pages::TheClientState().gameChanged, 1);
  EXPECT_EQ(Stored("selectgame"), "星环远征");
  for (const char* label : {"speedgame", "speedgame1", "speedgame5"}) EXPECT_EQ(Text(label), "星环远征") << label;
  EXPECT_TRUE(Visible("Beginspeed"));
  EXPECT_TRUE(Visible("back"));
  EXPECT_FALSE(Visible("addgame"));
  // The image string carries more than the file name, such as its dest and source rectangles, so
  // the name is searched for and not compared.
  EXPECT_NE(panel_->Find<ui::Control>("gameico")->BkImage().find("game_starring.png"), std::string::npos);
  EXPECT_FALSE(panel_->drawerOpen) << "the drawer is put away at once";
  EXPECT_FALSE(drawer_->IsVisible());

  // The grid is on another page now; its tiles can be hovered again once "back" has returned to
  // it.
  ClickAndSettle(*panel_, "back");
  ASSERT_EQ(panel_->CurrentPage(), CSecondDialog::kMyGamesPage);
  ui::Control& remove = *panel_->gridDeletes[0].Get();
  ASSERT_TRUE(driver::Hover(Tile(0)));
  RunUntil([&] { return remove.IsVisible(); });
  ASSERT_TRUE(driver::Click(remove));
  driver::RunUntilIdle();
  EXPECT_EQ(Tiles(), (std::vector<std::string>{"Twitch", kDownload, kAdd}));
  EXPECT_EQ(Stored("selectgame"), "");
  EXPECT_EQ(Stored("gamelist"), "Twitch");
  EXPECT_EQ(Text("speedgame"), "星环远征") << "page 0 shows it until another game is chosen";

  // Twitch is not in the service's catalogue: its tile goes when clicked.
  ASSERT_TRUE(driver::Click(Tile(0)));
  driver::RunUntilIdle();
  EXPECT_EQ(Tiles(), (std::vector<std::string>{kDownload, kAdd}));
  EXPECT_EQ(Stored("gamelist"), "");
}

TEST_F(LibraryTest, TheChosenGameComesBackAtTheNextSignIn) {
  SignIn();
  AddFromCatalogue("风暴竞技场");
  ASSERT_TRUE(driver::Click(Tile(0)));
  driver::RunUntilIdle();
  // The panel is closed and made anew, so the label, button and logo checked below are filled in
  // by this sign-in.
  SignInAgain();
  EXPECT_EQ(pages::TheClientState().CurrentGame(), "风暴竞技场");
  EXPECT_EQ(Text("speedgame"), "风暴竞技场");
  EXPECT_TRUE(Visible("Beginspeed"));
  EXPECT_NE(panel_->Find<ui::Control>("gameico5")->BkImage().find("game_stormarena.png"), std::string::npos);
}

TEST_F(LibraryTest, AGameWithoutALogoFileShowsTheDefaultImage) {
  SignIn();
  AddFromCatalogue("灯塔小镇", "其他游戏");  // its id has no logo file
  // Added second, so Iron Orbit is tile 0 and the game without a logo moves to tile 1.
  AddFromCatalogue("Iron Orbit", "STEAM");
  EXPECT_EQ(Tile(1).BkImage(), pages::library::kDefaultTileLogo);
  EXPECT_NE(Tile(0).BkImage().find("game_ironorbit.png"), std::string::npos);
  // The 48 by 48 logo is drawn at its own size, 16 in from the tile's left and top edges: 64 - 16
  // = 48.
  EXPECT_NE(Tile(0).BkImage().find("dest='16,16,64,64' source='0,0,48,48'"), std::string::npos);

  // Cleared first, so that the check after the click can tell an untouched logo from one set to a
  // default.
  panel_->Find<ui::Control>("gameico5")->SetBkImage("");
  ASSERT_TRUE(driver::Click(Tile(1)));
  driver::RunUntilIdle();
  for (const char* logo : {"gameico", "gameico1", "gameico2", "gameico3"}) {
    EXPECT_EQ(panel_->Find<ui::Control>(logo)->BkImage(), pages::library::kDefaultPanelLogo) << logo;
  }
  EXPECT_EQ(panel_->Find<ui::Control>("gameico5")->BkImage(), "") << "page 6 keeps its logo";

  // The default icon is drawn where the tile's logo goes.
  ASSERT_TRUE(driver::Click(*panel_->Find<ui::Control>("back")));
  driver::RunUntilIdle();
  // Read after "back" and an idle loop, when the grid is on screen again. The sample at 40, 33
  // lies inside the 16 to 64 square where a logo is drawn.
  const ui::Rect logo = Tile(1).Position();
  // The game pad's outline: Ink soft on the icon's Canvas.
  EXPECT_EQ(driver::PixelAt(*panel_, {logo.left + 40, logo.top + 33}), 0xFF4B5563u);
}

// Games g1 ... gN in the stored list, newest first, as the grid shows them.
void StoreGames(int count) {
  std::string list;
  // A bar follows every name but the last, so a count of 3 gives "g3|g2|g1".
  for (int i = count; i >= 1; --i) list += "g" + std::to_string(i) + (i > 1 ? "|" : "");
  // Marks the default list as already written, so the sign-in does not put Twitch into the stored
  // games.
  Settings().WritePlain(kAccount, "Gamedefault", "1");
  Settings().WritePlain(kAccount, "gamelist", list);
}

// Counts down with both ends included: Games(3, 1) is g3, g2, g1.
std::vector<std::string> Games(int from, int to) {
  std::vector<std::string> names;
  for (int i = from; i >= to; --i) names.push_back("g" + std::to_string(i));
  return names;
}

std::vector<std::string> Plus(std::vector<std::string> names, const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

TEST_F(LibraryTest, ScreensOfNineEndWithTheFixedTilesAndDotsPageThem) {
  struct Case {
    int games;
    std::vector<std::string> dots;
    std::vector<std::vector<std::string>> screens;  // dot 1, dot 2, ...
  };
  // The two fixed tiles count as entries: 7 games make 9 and fill one screen, 8 make 10 and push
  // the add-game tile onto a second, and 16 make 18, two full screens.
  const Case cases[] = {
      {7, {"lll1"}, {Plus(Games(7, 1), {kDownload, kAdd})}},
      {8, {"lll1", "lll2"}, {Plus(Games(8, 1), {kDownload}), {kAdd}}},
      {9, {"lll1", "lll2"}, {Games(9, 1), {kDownload, kAdd}}},
      {16, {"lll1", "lll2"}, {Games(16, 8), Plus(Games(7, 1), {kDownload, kAdd})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.games << " games");
    // Stored before the sign-in, which loads the list from the settings.
    StoreGames(c.games);
    SignIn();
    ShowMyGames();
    EXPECT_EQ(Dots(), c.dots);
    for (std::size_t screen = 0; screen < c.screens.size(); ++screen) {
      ClickAndSettle(*panel_, "lll" + std::to_string(screen + 1));
      // Page 1 is the grid as first opened and dot 1 shows the same screen as page 2, so a dot's
      // page is its number plus one.
      EXPECT_EQ(panel_->pageNumber, static_cast<int>(screen) + 2);
      EXPECT_EQ(Screen(), c.screens[screen]) << "dot " << screen + 1;
    }
    EXPECT_EQ(Dots(), c.dots) << "the dots stay";
    // Rebuilds the fixture for the next count. SetUp is last so that the framework's final
    // TearDown has something to end.
    TearDown();
    SetUp();
  }
}

TEST_F(LibraryTest, ListsLongerThanTheTablesShowWhatTheTablesHoldAndKeepEveryStoredName) {
  std::vector<catalogue::GameRecord> games;
  for (int i = 0; i < 250; ++i) games.push_back(Game("c" + std::to_string(i), "h", "x"));
  catalogue::SetProcessGames(games);
  StoreGames(150);
  const std::string stored = Stored("gamelist");
  SignIn();
  ShowMyGames();
  EXPECT_EQ(Tiles(), Games(150, 51)) << "the first hundred tiles of screen 1";
  EXPECT_EQ(Stored("gamelist"), stored) << "the stored list is not cut";
  std::vector<std::string> dots;
  // 150 games and two fixed tiles are 152 entries; at nine a screen that takes 17 dots.
  for (int i = 1; i <= 17; ++i) dots.push_back("lll" + std::to_string(i));
  EXPECT_EQ(Dots(), dots);
  ClickAndSettle(*panel_, "lll17");
  // Sixteen full screens take 144 entries, g150 down to g7, which leaves six games and the fixed
  // tiles.
  EXPECT_EQ(Tiles(), Plus(Games(6, 1), {kDownload, kAdd}));

  // Adding from the catalogue's first 200 hot games: the 201st is not listed.
  EXPECT_EQ(drawer_->gameButtons[199]->Name(), "c199");
  // The 200 listed games in rows of three need 67 rows, the last holding two.
  EXPECT_EQ(drawer_->Find<ui::List>("addgame")->Count(), 67u);
  AddFromCatalogue("c199");
  // The new game takes the first place, so eight of the old ones, g150 to g143, still fit on the
  // screen.
  EXPECT_EQ(Screen(), Plus({"c199"}, Games(150, 143)));
  EXPECT_EQ(Stored("gamelist"), "c199|" + stored);

  // A thousand games: as many dots as the panel's width holds.
  TearDown();
  SetUp();
  StoreGames(1000);
  SignIn();
  ShowMyGames();
  EXPECT_EQ(Dots().size(), 25u);
  EXPECT_EQ(Dots().back(), "lll25");
  ClickAndSettle(*panel_, "lll25");
  // The 24 screens before this one hold 24 * 9 = 216 games, so dot 25 starts at g784.
  EXPECT_EQ(Screen(), Games(784, 776));
}

TEST_F(LibraryTest, TheHoveredTileIsHighlightedUntilThePointerLeavesItAndItsDeleteButton) {
  SignIn();
  AddFromCatalogue("星环远征");
  AddFromCatalogue("风暴竞技场");
  // The background and delete button are those of slot 0 and are watched through the whole test;
  // the highlight moves between slots while the controls stay.
  ui::Control& background = *panel_->gridBackgrounds[0].Get();
  ui::Control& remove = *panel_->gridDeletes[0].Get();
  ASSERT_TRUE(driver::Hover(Tile(0)));
  RunUntil([&] { return remove.IsVisible(); });
  EXPECT_NE(background.BkImage().find("GameIconbk.png"), std::string::npos);
  ASSERT_TRUE(driver::Hover(remove));
  // RunUntil can wait for a change but not for its absence. The pause gives a pending removal of
  // the highlight time to happen before the check.
  platform::clock::Sleep(50);
  driver::RunUntilIdle();
  EXPECT_TRUE(remove.IsVisible()) << "the delete button keeps the tile highlighted";
  EXPECT_NE(background.BkImage(), "");

  ASSERT_TRUE(driver::Hover(Tile(1)));
  // Waits for both halves of the move: slot 0 losing its delete button and slot 1 gaining one.
  RunUntil([&] { return !remove.IsVisible() && panel_->gridDeletes[1].Get()->IsVisible(); });
  EXPECT_EQ(background.BkImage(), "");

  // The add-game tile has no highlight of its own; the stop button says what it does.
  ASSERT_TRUE(driver::Hover(Tile(4)));
  ASSERT_EQ(Tile(4).Name(), kAdd);
  // Tile 1 losing its button shows that the new hover was handled, so the empty background below
  // is a result and not just early.
  RunUntil([&] { return !panel_->gridDeletes[1].Get()->IsVisible(); });
  EXPECT_EQ(panel_->gridBackgrounds[4].Get()->BkImage(), "");
  // Goes straight to the success page, where the stop button is, without starting an acceleration.
  panel_->SelectPage(CSecondDialog::kSuccessPage);
  driver::RunUntilIdle();
  ui::Control& stop = *panel_->Find<ui::Control>("Stopspeed");
  ASSERT_TRUE(driver::Hover(stop));
  RunUntil([&] { return stop.Text() == "停止加速"; });
  // Another control takes the hover, and the stop button returns to its resting text.
  ASSERT_TRUE(driver::Hover(*panel_->Find<ui::Control>("changspeed")));
  RunUntil([&] { return stop.Text() == "加速成功"; });
}

}  // namespace
