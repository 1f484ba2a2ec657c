// The installed skins: every file parses, every image it names was rendered, and the controls
// the program looks up carry the names and kinds its window classes expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "testing/files.h"
#include "ui/control.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/skin.h"
#include "ui/values.h"

namespace {

const std::string kSkinFolder = KESTRO_SKIN_DIR;

// The menu classes are registered before each load, so the menu skins parse whichever test runs
// first. A failure is recorded with the parser's message but does not stop the caller, which has
// to check the optional before using it.
std::optional<ui::WindowSkin> Load(const std::string& file) {
  ui::RegisterMenuClasses();
  std::string error;
  auto skin = ui::LoadSkin(kSkinFolder, file, error);
  EXPECT_TRUE(skin.has_value()) << file << ": " << error;
  return skin;
}

TEST(SkinFiles, EverySkinParsesAndFindsItsImages) {
  // Matches a .png name with any folders before it, split by either slash, as in
  // TaskSkin\logo_1.png. Image names have to keep to ASCII letters, digits and underscores to be
  // matched whole.
  const std::regex image(R"(([A-Za-z0-9_]+[\\/])*[A-Za-z0-9_]+\.png)");
  int skins = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSkinFolder)) {
    if (entry.path().extension() != ".xml") continue;
    ++skins;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    auto skin = Load(name);
    ASSERT_TRUE(skin.has_value());
    EXPECT_NE(skin->root, nullptr);
    // The raw text is searched, not the parsed controls, so an image counts in whatever attribute
    // it stands.
    const std::string text = testing_support::ReadFileBytes(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), image), end; it != end; ++it) {
      // Letter case may differ between skin and file. A missing image does not end the loop, so
      // one run lists them all.
      EXPECT_TRUE(platform::fs::FindFileIgnoringCase(kSkinFolder, it->str()).has_value())
          << "missing image " << it->str();
    }
  }
  // Without this, an empty folder would pass, as the loop would check nothing.
  EXPECT_GT(skins, 0) << "no skin in " << kSkinFolder;
}

struct Binding {
  const char* name;
  const char* className;
};

// A failed ASSERT leaves only this helper, so the calling test goes on with its own checks.
void ExpectBindings(const std::string& file, std::initializer_list<Binding> bindings) {
  SCOPED_TRACE(file);
  auto skin = Load(file);
  ASSERT_TRUE(skin.has_value());
  ASSERT_NE(skin->root, nullptr);
  for (const Binding& binding : bindings) {
    ui::Control* control = skin->root->FindByName(binding.name);
    // Stops at the first missing control, which would otherwise be dereferenced on the next line;
    // a wrong class is only recorded, and the remaining bindings are still checked.
    ASSERT_NE(control, nullptr) << binding.name;
    EXPECT_EQ(control->ClassName(), binding.className) << binding.name;
  }
}

TEST(SkinFiles, LoginWindowControls) {
  ExpectBindings("LoginWnd.xml", {{"quanju", "VerticalLayoutUI"}, {"switch", "TabLayoutUI"},
                                  {"accountcombo", "ComboUI"}, {"accountedit", "EditUI"},
                                  {"pwdedit", "EditUI"}, {"zhanghao", "OptionUI"},
                                  {"password", "OptionUI"}, {"login", "ButtonUI"},
                                  {"quxiao", "ButtonUI"}, {"zhuce", "ButtonUI"},
                                  {"mima", "ButtonUI"}, {"tishi", "LabelUI"},
                                  {"rszh", "LabelUI"}, {"rsmm", "LabelUI"},
                                  {"分割线", "LabelUI"}, {"min", "ButtonUI"},
                                  {"close", "ButtonUI"}, {"findpw", "ButtonUI"},
                                  {"namesure", "ButtonUI"}, {"close1", "ButtonUI"}});
  // Loaded again because ExpectBindings keeps its skin to itself.
  auto skin = Load("LoginWnd.xml");
  ASSERT_TRUE(skin.has_value());
  EXPECT_EQ(skin->size, (ui::Size{400, 260}));
  EXPECT_EQ(skin->caption.bottom, 40);
}

TEST(SkinFiles, HomeFrameAndTrayMenus) {
  auto home = Load("HomeWnd.xml");
  ASSERT_TRUE(home.has_value());
  EXPECT_EQ(home->size, (ui::Size{20, 20}));
  EXPECT_TRUE(home->bkTrans);
  EXPECT_EQ(home->trayIconId, "107");
  // The icon is given as a bare "107" without .png, so the image search in the first test cannot
  // see it and the file is checked here.
  EXPECT_TRUE(platform::fs::FindFileIgnoringCase(kSkinFolder, "107.png").has_value());

  ExpectBindings("Menu_Tray.xml",
                 {{"打开主面板", "MenuElementUI"}, {"切换用户", "MenuElementUI"}, {"退出", "MenuElementUI"}});
  auto tray = Load("Menu_Tray.xml");
  ASSERT_TRUE(tray.has_value());
  EXPECT_EQ(tray->size, (ui::Size{108, 104}));
  auto show = Load("Menu_Show.xml");
  ASSERT_TRUE(show.has_value());
  EXPECT_EQ(show->root->ClassName(), "MenuUI");
}

// What the user reads and sees where the skins, not the program, decide it: the category
// option's text, the tray menu's hover colour and the node lists' columns, which together
// fill the 340-pixel list in the drawer.
TEST(SkinFiles, TextsColoursAndColumnsTheUserMeets) {
  auto tray = Load("Menu_Tray.xml");
  ASSERT_TRUE(tray.has_value());
  const auto hover = tray->extra.find("itemselectedbkcolor");
  ASSERT_NE(hover, tray->extra.end());
  EXPECT_EQ(ui::ParseColor(hover->second), ui::ParseColor("#FFe2e2e2"));

  auto drawer = Load("SlideWnd.xml");
  ASSERT_TRUE(drawer.has_value());
  ui::Control* other = drawer->root->FindByName("其他游戏");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Text(), "其他");
  for (const char* name : {"VIPlist1", "VIPlist2"}) {
    SCOPED_TRACE(name);
    auto* list = dynamic_cast<ui::List*>(drawer->root->FindByName(name));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->Header(), nullptr);
    std::vector<std::pair<std::string, int>> columns;
    for (std::size_t i = 0; i < list->Header()->Count(); ++i) {
      const ui::Control* column = list->Header()->ItemAt(i);
      columns.emplace_back(column->Text(), column->FixedWidth());
    }
    EXPECT_EQ(columns, (std::vector<std::pair<std::string, int>>{{"节点", 187}, {"延迟", 50}, {"丢包", 42}, {"状态", 61}}));
  }
}

}  // namespace
