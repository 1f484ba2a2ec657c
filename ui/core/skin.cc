/*
 * Turns the XML text of a skin into a WindowSkin holding window settings, fonts, class defaults
 * and a tree of controls. ParseSkin checks size and nesting, parses a private copy and hands the
 * Window element to SkinBuilder, which reads it in document order. Excess size or nesting,
 * malformed XML or a wrong root element fails the whole skin, while a bad value or an unknown tag
 * inside it costs only a warning. Attribute values are converted from UTF-8 to ANSI before they
 * are parsed or stored.
 */
#include "ui/skin.h"

#include <rapidxml/rapidxml.hpp>

#include <functional>

#include "builtin_classes.h"
#include "platform/ansi.h"
#include "common/xml_nesting.h"
#include "text_scan.h"
#include "ui/container.h"
#include "ui/control_registry.h"

namespace ui {
namespace {

using XmlNode = rapidxml::xml_node<char>;

// The view points into the parse buffer and is valid only as long as that buffer.
std::string_view NameOf(const XmlNode& node) { return {node.name(), node.name_size()}; }

std::string Ansi(std::string_view utf8) { return platform::ansi::FromUtf8(utf8); }

// Warnings quote the skin; this much of a quote is enough to find the place.
constexpr std::size_t kMaxWarningBytes = 240;

// Window sizes are lengths within the bounds controls keep; rectangles' sides within ±that.
std::optional<Size> ParseWindowSize(std::string_view text) {
  std::optional<Size> size = ParseSize(text);
  if (!size || size->cx < 0 || size->cy < 0 || size->cx > core_detail::kMaxExtent || size->cy > core_detail::kMaxExtent) {
    return std::nullopt;
  }
  return size;
}

std::optional<Rect> ParseWindowRect(std::string_view text) {
  std::optional<Rect> rect = ParseRect(text);
  // A rectangle that clamping would change is refused rather than quietly adjusted.
  if (!rect || core_detail::ClampRect(*rect) != *rect) return std::nullopt;
  return rect;
}

// Wraps a parser and a member into one setter. When parsing fails the member keeps its earlier
// value and the setter returns false, which ReadWindow turns into a warning.
template <class T, class Parse>
std::function<bool(WindowSkin&, std::string_view)> Field(T WindowSkin::*field, Parse parse) {
  return [field, parse](WindowSkin& skin, std::string_view value) {
    auto parsed = parse(value);
    if (!parsed) return false;
    skin.*field = *parsed;
    return true;
  };
}

std::function<bool(WindowSkin&, std::string_view)> TextField(std::string WindowSkin::*field) {
  return [field](WindowSkin& skin, std::string_view value) {
    skin.*field = std::string(value);
    return true;
  };
}

// Built once, on first use. The keys view string literals, so they stay valid, and they match
// attribute names by exact case.
const std::map<std::string_view, std::function<bool(WindowSkin&, std::string_view)>>& WindowAttributes() {
  static const std::map<std::string_view, std::function<bool(WindowSkin&, std::string_view)>> table{
      {"size", Field(&WindowSkin::size, ParseWindowSize)},
      {"caption", Field(&WindowSkin::caption, ParseWindowRect)},
      {"sizebox", Field(&WindowSkin::sizeBox, ParseWindowRect)},
      {"roundcorner", Field(&WindowSkin::roundCorner, ParseWindowSize)},
      {"mininfo", Field(&WindowSkin::minInfo, ParseWindowSize)},
      {"maxinfo", Field(&WindowSkin::maxInfo, ParseWindowSize)},
      {"bktrans", Field(&WindowSkin::bkTrans, ParseBool)},
      {"bkimage", TextField(&WindowSkin::bkImage)},
      {"shadowimage", TextField(&WindowSkin::shadowImage)},
      {"shadowcorner", Field(&WindowSkin::shadowCorner, ParseWindowRect)},
      {"trayiconid", TextField(&WindowSkin::trayIconId)},
      {"traytiptext", TextField(&WindowSkin::trayTipText)},
  };
  return table;
}

class SkinBuilder {
 public:
  explicit SkinBuilder(WindowSkin& skin) : skin_(skin) {}

  void ReadWindow(const XmlNode& window) {
    for (auto* attribute = window.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
      std::string name(attribute->name(), attribute->name_size());
      // Checked before the conversion, so an oversized value is never converted or copied.
      if (TooLong(*attribute, "Window")) continue;
      std::string value = Ansi({attribute->value(), attribute->value_size()});
      auto known = WindowAttributes().find(name);
      if (known == WindowAttributes().end()) {
        // Unknown window attributes are kept for the caller without a warning, unlike those of
        // fonts and controls.
        skin_.extra[name] = value;
      } else if (!known->second(skin_, value)) {
        Warn("Window: bad value of " + name + ": " + value);
      }
    }
    for (const XmlNode* child = window.first_node(); child != nullptr; child = child->next_sibling()) {
      // Text between elements also appears as child nodes.
      if (child->type() != rapidxml::node_element) continue;
      std::string_view tag = NameOf(*child);
      if (tag == "Font") {
        ReadFont(*child);
      } else if (tag == "Default") {
        // Defaults are looked up as each control is built, so a Default element placed after the
        // root control has no effect on that control's tree.
        ReadDefault(*child);
      } else if (skin_.root != nullptr) {
        Warn("Window: a second control element skipped: " + Ansi(tag));
      } else {
        // An unknown tag leaves the root null, so the next element can still become the root
        // control.
        skin_.root = BuildControl(*child);
        if (skin_.root != nullptr) BuildChildren(*child, *skin_.root);
      }
    }
  }

 private:
  void Warn(std::string text) {
    if (text.size() > kMaxWarningBytes) text.resize(kMaxWarningBytes);
    // The last place is kept for the closing note. With a limit of 3, two warnings are stored, the
    // third call stores the note and later ones are dropped.
    if (skin_.warnings.size() + 1 < kMaxSkinWarnings) {
      skin_.warnings.push_back(std::move(text));
    } else if (skin_.warnings.size() + 1 == kMaxSkinWarnings) {
      skin_.warnings.push_back("more warnings left out");
    }
  }

  // True, with a warning, for a value over kMaxSkinAttributeBytes.
  bool TooLong(const rapidxml::xml_attribute<char>& attribute, std::string_view where) {
    // The limit counts UTF-8 bytes as parsed, and a value of exactly that length passes. Callers
    // skip just the attribute, except ReadDefault, which drops the whole element.
    if (attribute.value_size() <= kMaxSkinAttributeBytes) return false;
    Warn(std::string(where) + ": value too long: " + std::string(attribute.name(), attribute.name_size()));
    return true;
  }

  void ReadFont(const XmlNode& node) {
    if (skin_.fonts.size() >= kMaxSkinFonts) {
      Warn("Font: too many fonts; the rest are skipped");
      return;
    }
    FontSpec font;
    bool isDefault = false;
    for (auto* attribute = node.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
      std::string_view name(attribute->name(), attribute->name_size());
      if (TooLong(*attribute, "Font")) continue;
      std::string value = Ansi({attribute->value(), attribute->value_size()});
      bool good = true;
      if (name == "name") {
        font.face = value;
      } else if (name == "size") {
        std::optional<int> size = ParseInt(value);
        good = size && *size > 0 && *size <= 512;
        if (good) font.size = *size;
      } else if (name == "bold" || name == "italic" || name == "underline" || name == "default") {
        std::optional<bool> on = ParseBool(value);
        good = on.has_value();
        if (good) {
          // The four flags share one parse; the name picks which of them is written.
          bool& flag = name == "bold" ? font.bold : name == "italic" ? font.italic : name == "underline" ? font.underline : isDefault;
          flag = *on;
        }
      } else {
        Warn("Font: unknown attribute " + Ansi(name));
        continue;
      }
      if (!good) Warn("Font: bad value of " + std::string(name) + ": " + value);
    }
    // The first font marked as default wins. Its index is the list's size before the push below,
    // so this block must stay ahead of it.
    if (isDefault && !hasDefaultFont_) {
      skin_.defaultFont = static_cast<int>(skin_.fonts.size());
      hasDefaultFont_ = true;
    }
    // A font with bad attributes is still added, so the fonts after it keep their positions in the
    // list.
    skin_.fonts.push_back(std::move(font));
  }

  void ReadDefault(const XmlNode& node) {
    auto* name = node.first_attribute("name");
    auto* value = node.first_attribute("value");
    if (name == nullptr || value == nullptr) {
      Warn("Default: needs name and value");
      return;
    }
    if (TooLong(*name, "Default") || TooLong(*value, "Default")) return;
    // The key is converted just as BuildControl converts its tag, so that the two match. A later
    // Default for the same name replaces the earlier one.
    skin_.classDefaults[Ansi({name->value(), name->value_size()})] = Ansi({value->value(), value->value_size()});
  }

  void Apply(Control& control, std::string_view tag, std::string_view name, std::string_view value) {
    if (!control.SetAttribute(name, value)) {
      Warn(std::string(tag) + ": unknown attribute or bad value: " + std::string(name) + "=\"" + std::string(value) +
           "\"");
    }
  }

  // The control of `node` with its attributes, without children; null when the tag is
  // unknown or the control limit is reached.
  std::unique_ptr<Control> BuildControl(const XmlNode& node) {
    std::string tag = Ansi(NameOf(node));
    const ControlClass* controlClass = FindClassByTag(tag);
    // A registered class without a factory counts as an unknown tag.
    if (controlClass == nullptr || !controlClass->create) {
      Warn("unknown tag skipped with its children: " + tag);
      return nullptr;
    }
    if (controls_ >= kMaxSkinControls) {
      // The counter goes past the limit so that the warning comes once. With a limit of 3, the
      // fourth control finds 3, warns and leaves 4; the fifth finds 4 and is skipped silently.
      if (controls_++ == kMaxSkinControls) Warn("too many controls; the rest are skipped");
      return nullptr;
    }
    ++controls_;
    std::unique_ptr<Control> control = controlClass->create();
    if (control == nullptr) return nullptr;
    // Class defaults are applied before the element's own attributes, so for a name given in both
    // the element's value is set last.
    if (auto defaults = skin_.classDefaults.find(tag); defaults != skin_.classDefaults.end()) {
      for (const auto& [name, value] : ParseAttributeList(defaults->second)) Apply(*control, tag, name, value);
    }
    for (auto* attribute = node.first_attribute(); attribute != nullptr; attribute = attribute->next_attribute()) {
      if (TooLong(*attribute, tag)) continue;
      Apply(*control, tag, {attribute->name(), attribute->name_size()},
            Ansi({attribute->value(), attribute->value_size()}));
    }
    return control;
  }

  // Builds the child elements of `node` into `control`. Each child joins its parent before
  // its own children are built, so joining never walks a subtree and building stays linear
  // in the number of controls. Recursion depth was bounded by the nesting scan before parsing.
  void BuildChildren(const XmlNode& node, Control& control) {
    auto* container = dynamic_cast<Container*>(&control);
    for (const XmlNode* child = node.first_node(); child != nullptr; child = child->next_sibling()) {
      if (child->type() != rapidxml::node_element) continue;
      // Each child element of a control that is not a container gets its own warning, and its
      // subtree is not visited.
      if (container == nullptr) {
        Warn(Ansi(NameOf(node)) + " holds no controls; skipped: " + Ansi(NameOf(*child)));
        continue;
      }
      std::unique_ptr<Control> built = BuildControl(*child);
      if (built == nullptr) continue;
      // Taken before the move empties `built`; it is used only once Add has accepted the control,
      // and a refused child's subtree is not built.
      Control& added = *built;
      if (container->Add(std::move(built))) BuildChildren(*child, added);
    }
  }

  WindowSkin& skin_;
  int controls_ = 0;
  bool hasDefaultFont_ = false;
};

}  // namespace

// `error` is written only on failure; problems in an accepted skin are listed in its `warnings`.
std::optional<WindowSkin> ParseSkin(std::string_view utf8Xml, std::string& error) {
  if (utf8Xml.size() > kMaxSkinBytes) {
    error = "skin too large";
    return std::nullopt;
  }
  // This has to come before parsing, since the XML parser itself recurses into nested elements.
  if (!common::XmlNestingWithin(utf8Xml, kMaxSkinDepth)) {
    error = "skin nested too deep";
    return std::nullopt;
  }
  // The parser works in place (decoding entities), so it gets its own terminated copy.
  std::vector<char> buffer(utf8Xml.begin(), utf8Xml.end());
  buffer.push_back('\0');
  rapidxml::xml_document<char> document;
  try {
    document.parse<rapidxml::parse_default>(buffer.data());
  } catch (const rapidxml::parse_error& failure) {
    // The buffer holds the input's bytes at the same positions, so the difference is also the
    // offset in the caller's text.
    error = std::string("malformed skin: ") + failure.what() + " at byte " +
            std::to_string(failure.where<char>() - buffer.data());
    return std::nullopt;
  }
  const XmlNode* window = document.first_node();
  while (window != nullptr && window->type() != rapidxml::node_element) window = window->next_sibling();
  if (window == nullptr || NameOf(*window) != "Window") {
    error = "the skin's root element is not Window";
    return std::nullopt;
  }
  // The builder fills `skin` by reference and copies text into strings, so the result does not
  // depend on the document or its buffer.
  WindowSkin skin;
  SkinBuilder(skin).ReadWindow(*window);
  return skin;
}

// Reads name="value" pairs in order, duplicates included, and stops at the first malformed piece
// while keeping the pairs before it. The text a="1" b='x=2' c yields a with 1 and b with x=2, then
// ends at c, which has no '='.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text) {
  // Quotes, '=' and blanks are ASCII and never the trail byte of a GBK character.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (;;) {
    text = core_detail::Trim(text);
    if (text.empty()) break;
    std::size_t nameEnd = 0;
    while (nameEnd < text.size() && text[nameEnd] != '=' && !core_detail::IsBlank(text[nameEnd]) &&
           text[nameEnd] != '"' && text[nameEnd] != '\'') {
      ++nameEnd;
    }
    if (nameEnd == 0) break;
    std::string name(text.substr(0, nameEnd));
    text = core_detail::Trim(text.substr(nameEnd));
    if (!text.starts_with('=')) break;
    text = core_detail::Trim(text.substr(1));
    if (text.empty() || (text.front() != '"' && text.front() != '\'')) break;
    // Only the quote that opened the value closes it, so the other kind may stand inside. An empty
    // value is accepted.
    std::size_t close = text.find(text.front(), 1);
    if (close == std::string_view::npos) break;
    pairs.emplace_back(std::move(name), std::string(text.substr(1, close - 1)));
    text.remove_prefix(close + 1);
  }
  return pairs;
}

}  // namespace ui
