// The skins of the main window family hold every control the windows look up, of the type
// the code takes it as, and the window attributes the code depends on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "ui/button.h"
#include "ui/container.h"
#include "ui/skin.h"

namespace {

// One row of the control table: a class name as IsOfClass compares it, and the names that must
// lead to controls of that class.
struct Expected {
  const char* className;
  std::vector<const char*> names;
};

// What one skin file must load as. The cases fill the fields by position, so a field added in the
// middle shifts the values after it. An empty font list or a page count of 0 switches off the
// matching check.
struct SkinCase {
  const char* file;
  ui::Size size;
  ui::Rect caption;
  ui::Size minInfo;
  ui::Size maxInfo;
  const char* shadowImage;
  std::vector<std::pair<int, bool>> fonts;  // size, bold
  std::vector<Expected> controls;
  int pages;  // of the tab layout `switch`; 0 without one
};

// No separator is added here, so InstallDirectory() has to end in one for the result to name a
// folder inside it.
std::string SkinFolder() { return platform::fs::InstallDirectory() + "Skin"; }

// Accepts the exact class name or, when a ButtonUI is asked for, a control of another class that
// casts to ui::Button. An OptionUI is refused by name even if it casts, so an option standing
// where a window expects a plain button still fails.
bool IsOfClass(ui::Control& control, std::string_view className) {
  if (control.ClassName() == className) return true;
  // The node lists' column headers are buttons of the list's header row.
  return className == "ButtonUI" && dynamic_cast<ui::Button*>(&control) != nullptr &&
         control.ClassName() != "OptionUI";
}

TEST(SkinsTest, EveryControlOfTheWindowsTablesIsInItsSkin) {
  // Order counts, because fonts are compared by index: index 3 is 18 regular in the main window
  // but 16 regular in the drawer.
  const std::vector<std::pair<int, bool>> mainFonts = {{12, false}, {14, true}, {14, false}, {18, false}};
  const std::vector<std::pair<int, bool>> drawerFonts = {{12, false}, {14, true},  {14, false}, {16, false},
                                                          {18, false}, {12, true}, {18, true},  {22, false}};
  // Names are looked up within one skin, so a name may stand for different classes in two of them:
  // "addgame" is a button in MainWnd.xml and a list in SlideWnd.xml.
  const SkinCase cases[] = {
      {"MainWnd.xml",
       {360, 560},
       {0, 0, 0, 40},
       {360, 560},
       {360, 560},
       "TaskSkin\\mainwnd_bg.png",
       mainFonts,
       {{"ButtonUI", {"close", "min", "addgame", "username", "Beginspeed", "back", "back1", "Stopspeed", "重新加速",
                      "changspeed", "speedset", "advancedset", "加速设置1", "开通会员"}},
        {"TabLayoutUI", {"switch"}},
        {"LabelUI", {"setgame", "setgame1", "setgame2", "setgame3", "setgame5", "Status", "Status1", "Status2", "设置焦点",
                     "gameico", "gameico1", "gameico2", "gameico3", "gameico5", "speedgame", "speedgame1", "speedgame2", "speedgame3",
                     "speedgame4", "speedgame5", "stoping"}},
        {"HorizontalLayoutUI", {"setting", "pagelist"}},
        {"VerticalLayoutUI", {"窗口1"}},
        {"ListUI", {"addlist"}}},
       7},
      {"SlideWnd.xml",
       {382, 480},
       {},
       {40, 40},
       {},
       "TaskSkin\\slidewnd_bg.png",
       drawerFonts,
       {{"ButtonUI", {"close1", "close2", "close3", "close4", "close5", "close6", "close7", "close8", "vipnod1",
                      "vipnod2", "speedstay", "speedmode", "confirm", "高级设置确认", "宽带运营商确认", "加速日志",
                      "开启登录服务", "宽带运营商", "重置网络", "修复LSP", "Openmember", "在线客服", "个人中心", "游戏中心",
                      "推荐游戏", "复制日志", "登录确定", "登录取消", "刷新节点1", "刷新节点2", "切换用户"}},
        {"TabLayoutUI", {"switch"}},
        {"HorizontalLayoutUI", {"name1", "name2", "name3", "name4", "动画1", "动画2", "超级节点list"}},
        {"LabelUI", {"用户名", "等级", "会员有效期", "会员图标", "会员描述", "设置焦点", "复制提示", "登录服务提示"}},
        {"OptionUI", {"mode0", "mode1", "mode2", "mode3", "mode4", "开启", "关闭", "电信", "移动", "联通", "其他", "游戏加速",
                      "智能加速", "热门游戏", "STEAM", "ORIGIN", "PS/XBOX", "其他游戏"}},
        {"ListUI", {"VIPlist1", "VIPlist2", "addgame"}},
        {"VerticalLayoutUI", {"窗口2"}},
        {"TextUI", {"日志内容", "申明内容"}}},
       8},
      {"backbox.xml", {360, 200}, {0, 0, 0, 40}, {360, 200}, {360, 200}, "TaskSkin\\tooltip_bg.png", {},
       {{"ButtonUI", {"确定", "取消"}}}, 0},
      {"Repair-net.xml", {380, 200}, {0, 0, 0, 40}, {380, 200}, {380, 200}, "TaskSkin\\tooltip_bg.png", {},
       {{"ButtonUI", {"close", "close1", "重启"}}, {"LabelUI", {"成功提示"}}}, 0},
      {"Repair-lsp.xml", {380, 200}, {0, 0, 0, 40}, {380, 200}, {380, 200}, "TaskSkin\\tooltip_bg.png", {},
       {{"ButtonUI", {"close", "close1", "重启"}}, {"LabelUI", {"成功提示"}}}, 0},
  };
  for (const SkinCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    std::optional<ui::WindowSkin> skin = ui::LoadSkin(SkinFolder(), c.file, error);
    // Fatal, because the lines below dereference the optional. A failure leaves the whole test, so
    // the skins later in the table go unchecked.
    ASSERT_TRUE(skin.has_value()) << error;
    // Compared with an empty vector instead of calling empty(), so that a failure prints the
    // warnings themselves.
    EXPECT_EQ(skin->warnings, std::vector<std::string>{});
    EXPECT_EQ(skin->size, c.size);
    EXPECT_EQ(skin->caption, c.caption);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(skin->roundCorner, (ui::Size{2, 2}));
    EXPECT_EQ(skin->minInfo, c.minInfo);
    EXPECT_EQ(skin->maxInfo, c.maxInfo);
    EXPECT_EQ(skin->shadowImage, c.shadowImage);
    EXPECT_EQ(skin->shadowCorner, (ui::Rect{8, 8, 8, 8}));
    if (!c.fonts.empty()) {
      // Fatal on a different count, since the loop indexes both lists up to the expected size.
      ASSERT_EQ(skin->fonts.size(), c.fonts.size());
      EXPECT_EQ(skin->defaultFont, 0);
      for (size_t i = 0; i < c.fonts.size(); ++i) {
        EXPECT_EQ(skin->fonts[i].size, c.fonts[i].first) << "font " << i;
        EXPECT_EQ(skin->fonts[i].bold, c.fonts[i].second) << "font " << i;
        EXPECT_EQ(skin->fonts[i].face, "微软雅黑") << "font " << i;
      }
    }
    ASSERT_NE(skin->root, nullptr);
    for (const Expected& expected : c.controls) {
      for (const char* name : expected.names) {
        ui::Control* control = skin->root->FindByName(name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(IsOfClass(*control, expected.className)) << name << " is a " << control->ClassName();
      }
    }
    if (c.pages > 0) {
      // The cast gives null both for a missing control and for one of another type, so the next
      // assertion covers the two and guards the Count() call.
      auto* pages = dynamic_cast<ui::TabLayout*>(skin->root->FindByName("switch"));
      ASSERT_NE(pages, nullptr);
      EXPECT_EQ(pages->Count(), static_cast<size_t>(c.pages));
    }
  }
}

}  // namespace
