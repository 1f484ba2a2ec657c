// Attributes set by name through the class registry, as the skin builder sets them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/container.h"
#include "ui/control_registry.h"

namespace {

using ui::Control;

// The overloads bring each getter's type to text, so that one table can compare them all as
// strings.
std::string Show(const ui::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
std::string Show(ui::Size s) { return std::to_string(s.cx) + "," + std::to_string(s.cy); }
// Without this overload a bool would promote to int and true would read "1".
std::string Show(bool b) { return b ? "true" : "false"; }
std::string Show(int v) { return std::to_string(v); }
// Gives the number in decimal. The wanted values in the table pass through here too, so both sides
// have the same form.
std::string ShowColor(ui::Color c) { return std::to_string(c); }

// The cast is to a reference, so a control that is no container throws instead of being read as
// one.
ui::Container& AsContainer(Control& c) { return dynamic_cast<ui::Container&>(c); }

// One attribute of one class. `read` is called several times on the same control and its results
// are compared, so it must leave the control as it found it.
struct AttributeCase {
  std::string tag;
  std::string attribute;
  std::string good;
  std::string want;  // what `read` shows after `good` was set
  // Stays empty for name, text, tooltip and userdata, whose rows check only the good value.
  std::vector<std::string> bad;
  std::function<std::string(Control&)> read;
};

TEST(AttributeTableTest, GoodValuesApplyBadOnesChangeNothing) {
  // `want` also shows side effects: pos "120,200,280,236" fixes the size as well, 280-120 by
  // 236-200, hence "160x36". The minimum and maximum rows show both dimensions, so that setting
  // one is seen to leave the other at its default: 0 for a minimum, 9999 for a maximum.
  const AttributeCase cases[] = {
      {"Control", "name", "login", "login", {}, [](Control& c) { return c.Name(); }},
      {"Control", "text", "登录", "登录", {}, [](Control& c) { return c.Text(); }},
      {"Control", "tooltip", "提示", "提示", {}, [](Control& c) { return c.ToolTip(); }},
      {"Control", "userdata", "7", "7", {}, [](Control& c) { return c.UserData(); }},
      {"Control", "pos", "120,200,280,236", "120,200,280,236 160x36", {"1,2,3", "a,b,c,d", "0,0,99999,10"},
       [](Control& c) { return Show(c.FloatPosition()) + " " + Show(c.FixedWidth()) + "x" + Show(c.FixedHeight()); }},
      {"Control", "float", "true", "true", {"yes", "1"}, [](Control& c) { return Show(c.IsFloat()); }},
      {"Control", "width", "180", "180", {"-1", "wide", "40000"}, [](Control& c) { return Show(c.FixedWidth()); }},
      {"Control", "height", "32", "32", {"-5", ""}, [](Control& c) { return Show(c.FixedHeight()); }},
      {"Control", "minwidth", "20", "20,0", {"-1"}, [](Control& c) { return Show(c.MinSize()); }},
      {"Control", "minheight", "21", "0,21", {"x"}, [](Control& c) { return Show(c.MinSize()); }},
      {"Control", "maxwidth", "300", "300,9999", {"-300"}, [](Control& c) { return Show(c.MaxSize()); }},
      {"Control", "maxheight", "301", "9999,301", {"1.5"}, [](Control& c) { return Show(c.MaxSize()); }},
      {"Control", "padding", "1,2,3,4", "1,2,3,4", {"1,2,3", "-1,0,0,0"}, [](Control& c) { return Show(c.Padding()); }},
      {"Control", "bkcolor", "#FF112233", ShowColor(0xFF112233), {"red", "#12"},
       [](Control& c) { return ShowColor(c.BkColor()); }},
      {"Control", "bkimage", "file='bk\\a.png' source='0,0,10,10'", "file='bk\\a.png' source='0,0,10,10'",
       {"file='a.png", "file='a.png' source='0'"}, [](Control& c) { return c.BkImage(); }},
      {"Control", "bordersize", "2", "2", {"-2", "thick"}, [](Control& c) { return Show(c.BorderSize()); }},
      {"Control", "bordercolor", "#FF0000FF", ShowColor(0xFF0000FF), {"blue"},
       [](Control& c) { return ShowColor(c.BorderColor()); }},
      {"Control", "borderround", "4,6", "4,6", {"4", "-4,4"}, [](Control& c) { return Show(c.BorderRound()); }},
      {"Control", "visible", "false", "false", {"hidden"}, [](Control& c) { return Show(c.IsVisible()); }},
      {"Control", "enabled", "false", "false", {"0"}, [](Control& c) { return Show(c.IsEnabled()); }},
      {"Control", "mouse", "false", "false", {"off"}, [](Control& c) { return Show(c.IsMouseEnabled()); }},
      {"Container", "inset", "1,1,1,1", "1,1,1,1", {"1,1", "-1,0,0,0"},
       [](Control& c) { return Show(AsContainer(c).Inset()); }},
      {"VerticalLayout", "childpadding", "6", "6", {"-6", "six"},
       [](Control& c) { return Show(AsContainer(c).ChildPadding()); }},
      {"HorizontalLayout", "vscrollbar", "true", "true", {"yes"},
       [](Control& c) { return Show(AsContainer(c).HasVScrollBar()); }},
      {"TabLayout", "selectedid", "2", "2", {"-1", "two"},
       [](Control& c) {
         // A tab layout without pages has no current selection to show, so `read` lends it three,
         // just enough to make index 2 valid.
         auto& tab = dynamic_cast<ui::TabLayout&>(c);
         for (int i = 0; i < 3; ++i) tab.Add(std::make_unique<Control>());
         // Taken while the pages are still there; they are removed afterwards so that the next
         // read starts from an empty layout again.
         int sel = tab.CurrentSel();
         while (tab.Count() > 0) tab.RemoveAt(0);
         return Show(sel);
       }},
  };
  // Bad values go first, against the untouched control, so a value that is refused but partly
  // applied shows up as a difference from `before`. The good value then proves that the refusals
  // left the attribute usable.
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.tag + " " + c.attribute);
    // Each row gets a fresh control, so no row depends on what an earlier one set.
    std::unique_ptr<Control> control = ui::CreateControl(c.tag);
    ASSERT_NE(control, nullptr);
    const std::string before = c.read(*control);
    for (const std::string& bad : c.bad) {
      SCOPED_TRACE("bad value '" + bad + "'");
      EXPECT_FALSE(control->SetAttribute(c.attribute, bad));
      EXPECT_EQ(c.read(*control), before);
    }
    EXPECT_TRUE(control->SetAttribute(c.attribute, c.good));
    EXPECT_EQ(c.read(*control), c.want);
  }
}

TEST(AttributeTableTest, UnknownNamesAndOtherClassesAttributesAreRefused) {
  struct Case {
    std::string tag;
    std::string attribute;
    std::string value;
  };
  // Most values would suit the right name or class, so the refusal has to come from the lookup:
  // "1,1,1,1" is a good inset for a Container but not for a Control, and "Text" differs from
  // "text" only in its case.
  const Case cases[] = {
      {"Control", "colour", "#FF000000"},   {"Control", "Text", "x"},        {"Control", "inset", "1,1,1,1"},
      {"VerticalLayout", "selectedid", "0"}, {"Container", "", "x"},          {"TabLayout", "nosuch", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag + " " + c.attribute);
    std::unique_ptr<Control> control = ui::CreateControl(c.tag);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->SetAttribute(c.attribute, c.value));
  }
}

TEST(ControlRegistryTest, BuiltInClassesCreateControlsOfTheirClassName) {
  for (const char* tag : {"Control", "Container", "VerticalLayout", "HorizontalLayout", "TabLayout", "Label", "Text",
                          "Button", "Option", "Edit", "Combo", "List", "Progress"}) {
    SCOPED_TRACE(tag);
    // The walk is a round trip: tag to class entry, tag to control, and the class name back to the
    // entry.
    const ui::ControlClass* controlClass = ui::FindClassByTag(tag);
    ASSERT_NE(controlClass, nullptr);
    std::unique_ptr<Control> control = ui::CreateControl(tag);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ClassName(), controlClass->className);
    // Compares addresses, so both lookups must lead to the same registered entry and not to equal
    // copies.
    EXPECT_EQ(ui::FindClassByName(controlClass->className), controlClass);
  }
  EXPECT_EQ(ui::FindClassByTag("Window"), nullptr);
  EXPECT_EQ(ui::CreateControl("button"), nullptr) << "tags are matched exactly";
}

// The C++ base is Container, while the registration below names VerticalLayoutUI as the base.
// Attributes are inherited along the registered names. ClassName gives the same string as the
// registration does.
class GlowPanel : public ui::Container {
 public:
  std::string_view ClassName() const override { return "GlowPanelUI"; }
  int glow = 0;
};

TEST(ControlRegistryTest, ARegisteredClassInheritsItsBasesAttributes) {
  // The fields are tag, class name, base class name, factory and attribute setters; the setters
  // start empty and are filled in next.
  ui::ControlClass glow{"GlowPanel", "GlowPanelUI", "VerticalLayoutUI", [] { return std::make_unique<GlowPanel>(); },
                        {}};
  // The value is parsed before the control is touched, so "bright" returns false and leaves glow
  // alone. That result is what SetAttribute hands back to its caller.
  glow.attributes["glow"] = [](Control& control, std::string_view value) {
    auto level = ui::ParseInt(value);
    if (!level) return false;
    dynamic_cast<GlowPanel&>(control).glow = *level;
    return true;
  };
  ui::RegisterControlClass(std::move(glow));

  std::unique_ptr<Control> control = ui::CreateControl("GlowPanel");
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->SetAttribute("glow", "3"));
  EXPECT_FALSE(control->SetAttribute("glow", "bright"));
  EXPECT_TRUE(control->SetAttribute("inset", "2,2,2,2")) << "from ContainerUI, two bases up";
  EXPECT_TRUE(control->SetAttribute("text", "x")) << "from ControlUI";
  // Still 3 after "bright" was refused.
  EXPECT_EQ(dynamic_cast<GlowPanel&>(*control).glow, 3);
  EXPECT_EQ(dynamic_cast<ui::Container&>(*control).Inset(), (ui::Rect{2, 2, 2, 2}));
}

// LoopAUI names LoopBUI as its base and LoopBUI names LoopAUI. Neither has a "text" setter and
// neither leads to ControlUI, so a search that only stopped at a class without a base would never
// return.
TEST(ControlRegistryTest, ALoopOfBaseClassesEndsTheSearch) {
  ui::RegisterControlClass({"LoopA", "LoopAUI", "LoopBUI", [] { return std::make_unique<Control>(); }, {}});
  ui::RegisterControlClass({"LoopB", "LoopBUI", "LoopAUI", [] { return std::make_unique<Control>(); }, {}});
  EXPECT_EQ(ui::FindAttributeSetter("LoopAUI", "text"), nullptr);
  EXPECT_EQ(ui::FindAttributeSetter("NoSuchUI", "text"), nullptr);
  // The counterpart: an intact chain still finds "text", so null is not simply the answer to
  // everything.
  EXPECT_NE(ui::FindAttributeSetter("ButtonUI", "text"), nullptr);
}

}  // namespace
