// Skins: the UTF-8 XML files that describe a window and build its control tree.
//
//   <Window size="400,260" caption="0,0,0,40" ...>
//     <Font name="微软雅黑" size="12" default="true"/>
//     <Default name="Button" value="textcolor=&quot;#FF333333&quot;"/>
//     <VerticalLayout> ... controls ... </VerticalLayout>
//   </Window>
//
// Every attribute text is converted to ANSI before use. The attributes a <Default> gives a
// tag are applied to each control of that tag before the control's own. Unknown tags are
// skipped with their children; unknown attributes and malformed values are skipped; each
// leaves a warning. Parsing touches no window and no display, and may run on any thread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/control.h"

namespace ui {

// Bounds that keep a hostile skin from exhausting the stack or memory.
inline constexpr std::size_t kMaxSkinBytes = 4 * 1024 * 1024;
inline constexpr int kMaxSkinDepth = 64;          // element nesting, <Window> included
inline constexpr int kMaxSkinControls = 10000;    // controls beyond are skipped
inline constexpr std::size_t kMaxSkinFonts = 256;  // fonts beyond are skipped
inline constexpr std::size_t kMaxSkinWarnings = 200;
// Longer attribute values (a <Default> list included) are skipped: a default is copied into
// every control of its tag.
inline constexpr std::size_t kMaxSkinAttributeBytes = 8 * 1024;

struct WindowSkin {
  Size size;
  Rect caption;
  Rect sizeBox;
  Size roundCorner;
  Size minInfo;
  Size maxInfo;
  bool bkTrans = false;
  std::string bkImage;
  std::string shadowImage;
  Rect shadowCorner;
  std::vector<FontSpec> fonts;  // in declaration order
  int defaultFont = 0;          // the first with default="true", else 0
  std::string trayIconId;
  std::string trayTipText;
  std::map<std::string, std::string, std::less<>> extra;          // other Window attributes, ANSI
  std::map<std::string, std::string, std::less<>> classDefaults;  // tag -> attribute list, ANSI
  std::unique_ptr<Control> root;       // the first control element under <Window>; may be null
  std::vector<std::string> warnings;  // at most kMaxSkinWarnings
};

// Builds a skin from UTF-8 XML text. Nothing, with `error` set, for malformed XML, text over
// kMaxSkinBytes, nesting deeper than kMaxSkinDepth, or a document whose root is not <Window>.
std::optional<WindowSkin> ParseSkin(std::string_view utf8Xml, std::string& error);

// Reads and builds the skin file `file` (ANSI; '\' or '/' separators) relative to the host
// folder `folder`, unless absolute. A folder or file name missing with the exact case is
// matched without regard to ASCII case. Nothing, with `error` set, when it cannot be read or
// parsed.
std::optional<WindowSkin> LoadSkin(const std::string& folder, std::string_view file, std::string& error);

// Parses an attribute list `a="1" b='x'` (as <Default value> holds) into pairs, in order.
// Parsing stops at the first malformed pair; what came before it is kept.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text);

}  // namespace ui
