/*
 * Checks the leaf controls through their text interface: a tag creates a control, and attribute
 * strings change its properties. The tests are table driven. CreateControl turns the tag into a
 * control, SetAttribute answers whether the string was accepted, and a typed getter shows what
 * really changed. Each table row gets a fresh control, so rows do not depend on one another.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/combo.h"
#include "ui/control_registry.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/list.h"
#include "ui/option.h"
#include "ui/progress.h"
#include "ui/text.h"

namespace {

// Ties together the tag, the class name the control reports and the class table: looking up
// LabelUI must lead back to the tag Label, and a control made from Label must call itself LabelUI.
TEST(LeafClassesTest, TagsCreateControlsOfTheirClass) {
  struct Case {
    const char* tag;
    const char* className;
  };
  const Case cases[] = {
      {"Label", "LabelUI"},
      {"Text", "TextUI"},
      {"Button", "ButtonUI"},
      {"Option", "OptionUI"},
      {"Edit", "EditUI"},
      {"Combo", "ComboUI"},
      {"List", "ListUI"},
      {"ListHeader", "ListHeaderUI"},
      {"ListHeaderItem", "ListHeaderItemUI"},
      {"ListContainerElement", "ListContainerElementUI"},
      {"ListLabelElement", "ListLabelElementUI"},
      {"Progress", "ProgressUI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::unique_ptr<ui::Control> control = ui::CreateControl(c.tag);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ClassName(), c.className);
    ASSERT_NE(ui::FindClassByName(c.className), nullptr);
    EXPECT_EQ(ui::FindClassByName(c.className)->tag, c.tag);
  }
}

// Wraps a getter for T as a function on Control&, so that rows for different classes fit one
// table. T may be a base of the created class: Read<ui::Label> also serves the Text and Button
// tags. The reference dynamic_cast throws std::bad_cast when the control is not a T, so a wrong
// pairing of tag and getter fails the test.
template <class T>
std::function<std::string(ui::Control&)> Read(std::function<std::string(T&)> read) {
  return [read](ui::Control& control) { return read(dynamic_cast<T&>(control)); };
}

// Gives decimal digits. Both the getter and the expected value go through it, so 0xFF112233
// compares as 4279312947 on both sides.
std::string Hex(std::uint32_t value) { return std::to_string(value); }
std::string RectText(const ui::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(LeafClassesTest, AttributesSetTheirPropertyAndRefuseBadValues) {
  struct Case {
    const char* tag;
    const char* attribute;
    const char* good;
    const char* bad;
    std::function<std::string(ui::Control&)> read;
    std::string expected;
  };
  // The good and bad strings of a row are for the same attribute, and the expected text is what
  // the getter reports after the good one. The align row expects kSingleLine beside the two named
  // flags, since setting the alignment leaves that bit on. For maxchar, 0 is a legal limit while
  // -3 and 40000 are refused.
  const Case cases[] = {
      {"Label", "font", "2", "-1", Read<ui::Label>([](ui::Label& l) { return std::to_string(l.FontIndex()); }), "2"},
      {"Label", "textcolor", "#FF112233", "#GG", Read<ui::Label>([](ui::Label& l) { return Hex(l.TextColor()); }),
       Hex(0xFF112233)},
      {"Text", "disabledtextcolor", "#80FFFFFF", "white",
       Read<ui::Label>([](ui::Label& l) { return Hex(l.DisabledTextColor()); }), Hex(0x80FFFFFF)},
      {"Label", "align", "right bottom", "sideways", Read<ui::Label>([](ui::Label& l) { return Hex(l.Align()); }),
       Hex(ui::kAlignRight | ui::kAlignBottom | ui::kSingleLine)},
      {"Label", "textpadding", "8,0,4,2", "8,0", Read<ui::Label>([](ui::Label& l) { return RectText(l.TextPadding()); }),
       "8,0,4,2"},
      {"Label", "endellipsis", "true", "maybe", Read<ui::Label>([](ui::Label& l) { return std::to_string(l.EndEllipsis()); }),
       "1"},
      {"Text", "showhtml", "true", "yes!", Read<ui::Label>([](ui::Label& l) { return std::to_string(l.ShowHtml()); }), "1"},
      {"Button", "normalimage", "file='b.png' source='0,0,10,10'", "file='b.png' source='0,0'",
       Read<ui::Button>([](ui::Button& b) { return b.NormalImage(); }), "file='b.png' source='0,0,10,10'"},
      {"Button", "hottextcolor", "#FF0000FF", "blue", Read<ui::Button>([](ui::Button& b) { return Hex(b.HotTextColor()); }),
       Hex(0xFF0000FF)},
      {"Button", "textcolor", "#FF010203", "1", Read<ui::Label>([](ui::Label& l) { return Hex(l.TextColor()); }),
       Hex(0xFF010203)},
      {"Option", "selected", "true", "on", Read<ui::Option>([](ui::Option& o) { return std::to_string(o.Selected()); }), "1"},
      {"Option", "selectedimage", "on.png", "file='on.png' dest='1,2'",
       Read<ui::Option>([](ui::Option& o) { return o.SelectedImage(); }), "on.png"},
      {"Option", "hotimage", "hot.png", "file='hot.png' corner='x'", Read<ui::Button>([](ui::Button& b) { return b.HotImage(); }),
       "hot.png"},
      {"Edit", "maxchar", "16", "-3", Read<ui::Edit>([](ui::Edit& e) { return std::to_string(e.MaxChar()); }), "16"},
      {"Edit", "maxchar", "0", "40000", Read<ui::Edit>([](ui::Edit& e) { return std::to_string(e.MaxChar()); }), "0"},
      {"Edit", "password", "true", "1x", Read<ui::Edit>([](ui::Edit& e) { return std::to_string(e.IsPassword()); }), "1"},
      {"Edit", "readonly", "TRUE", "", Read<ui::Edit>([](ui::Edit& e) { return std::to_string(e.IsReadOnly()); }), "1"},
      {"Combo", "dropboxsize", "0,200", "-1,200",
       Read<ui::Combo>([](ui::Combo& c) { return std::to_string(c.DropBoxSize().cy); }), "200"},
      {"Combo", "itemselectedbkcolor", "#FF00FF00", "#12345",
       Read<ui::Combo>([](ui::Combo& c) { return Hex(c.Style().selectedBkColor); }), Hex(0xFF00FF00)},
      {"List", "itemhotbkcolor", "#FFEEEEEE", "#FFEEEEEEE",
       Read<ui::List>([](ui::List& l) { return Hex(l.Style().hotBkColor); }), Hex(0xFFEEEEEE)},
      {"List", "selecteditemimage", "sel.png", "file='sel.png' source='a,b,c,d'",
       Read<ui::List>([](ui::List& l) { return l.Style().selectedImage; }), "sel.png"},
      {"List", "header", "hidden", "gone", Read<ui::List>([](ui::List& l) { return std::to_string(l.IsHeaderShown()); }),
       "0"},
      {"Progress", "max", "500", "5e2", Read<ui::Progress>([](ui::Progress& p) { return std::to_string(p.MaxValue()); }),
       "500"},
      {"Progress", "value", "42", "forty", Read<ui::Progress>([](ui::Progress& p) { return std::to_string(p.Value()); }),
       "42"},
      {"Progress", "hor", "false", "vertical",
       Read<ui::Progress>([](ui::Progress& p) { return std::to_string(p.IsHorizontal()); }), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.attribute + "=" + c.good);
    std::unique_ptr<ui::Control> control = ui::CreateControl(c.tag);
    ASSERT_NE(control, nullptr);
    std::string before = c.read(*control);
    // A default equal to the expected text would let a setter that does nothing pass. That is why
    // the header row sets hidden and expects 0.
    ASSERT_NE(before, c.expected) << "the good value must change something";
    // The bad value goes first, while the property still holds its default. Reading it again shows
    // that a refused string leaves no partial change, as with the two numbers of 8,0 for
    // textpadding.
    EXPECT_FALSE(control->SetAttribute(c.attribute, c.bad));
    EXPECT_EQ(c.read(*control), before);
    EXPECT_TRUE(control->SetAttribute(c.attribute, c.good));
    EXPECT_EQ(c.read(*control), c.expected);
  }
}

TEST(LeafClassesTest, AttributesOfOtherClassesAreUnknown) {
  struct Case {
    const char* tag;
    const char* attribute;
  };
  // The names themselves are real: the table above sets normalimage on a Button, selected on an
  // Option, and password and maxchar on an Edit.
  const Case cases[] = {
      {"Label", "normalimage"}, {"Button", "group"}, {"Edit", "selected"}, {"Progress", "password"}, {"List", "maxchar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.attribute);
    EXPECT_FALSE(ui::CreateControl(c.tag)->SetAttribute(c.attribute, "true"));
  }
}

}  // namespace
