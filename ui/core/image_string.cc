
#include "text_scan.h"
#include "ui/values.h"

namespace ui {
namespace {

bool IsKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when `text` opens with `key=` followed by a quote, i.e. is a key='value' list rather
// than a bare file name.
bool LooksLikeKeyList(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsKeyChar(text[i])) ++i;
  if (i == 0) return false;
  while (i < text.size() && core_detail::IsBlank(text[i])) ++i;
  if (i >= text.size() || text[i] != '=') return false;
  ++i;
  while (i < text.size() && core_detail::IsBlank(text[i])) ++i;
  return i < text.size() && (text[i] == '\'' || text[i] == '"');
}

// Applies one key of the list; false when its value is malformed. Unknown keys are ignored,
// so skins written for a richer renderer still load.
bool ApplyKey(ImageSpec& image, std::string_view key, std::string_view value) {
  auto rect = [&](std::optional<Rect>& into) {
    into = ParseRect(value);
    return into.has_value();
  };
  auto flag = [&](bool& into) {
    auto parsed = ParseBool(value);
    if (parsed) into = *parsed;
    return parsed.has_value();
  };
  if (core_detail::EqualsNoCase(key, "file")) {
    image.file = std::string(value);
  } else if (core_detail::EqualsNoCase(key, "res")) {
    image.res = std::string(value);
  } else if (core_detail::EqualsNoCase(key, "restype")) {
    image.resType = std::string(value);
  } else if (core_detail::EqualsNoCase(key, "dest")) {
    return rect(image.dest);
  } else if (core_detail::EqualsNoCase(key, "source")) {
    return rect(image.source);
  } else if (core_detail::EqualsNoCase(key, "corner")) {
    std::optional<Rect> corner;
    if (!rect(corner)) return false;
    image.corner = *corner;
  } else if (core_detail::EqualsNoCase(key, "fade")) {
    auto fade = ParseInt(value);
    if (!fade || *fade < 0 || *fade > 255) return false;
    image.fade = static_cast<std::uint8_t>(*fade);
  } else if (core_detail::EqualsNoCase(key, "hole")) {
    return flag(image.hole);
  } else if (core_detail::EqualsNoCase(key, "xtiled")) {
    return flag(image.xTiled);
  } else if (core_detail::EqualsNoCase(key, "ytiled")) {
    return flag(image.yTiled);
  }
  return true;
}

// Skins end image strings (and may separate their keys) with ';'.
bool IsSeparator(char c) { return core_detail::IsBlank(c) || c == ';'; }

std::string_view TrimSeparators(std::string_view text) {
  while (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSeparator(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<ImageSpec> ParseImageSpec(std::string_view text) {
  text = TrimSeparators(text);
  ImageSpec image;
  if (text.empty()) return image;
  if (!LooksLikeKeyList(text)) {
    image.file = std::string(text);
    return image;
  }
  // Quote characters are ASCII and never the trail byte of a GBK character, so the scan
  // below may look at single bytes.
  while (true) {
    while (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
    if (text.empty()) break;
    std::size_t keyEnd = 0;
    while (keyEnd < text.size() && IsKeyChar(text[keyEnd])) ++keyEnd;
    if (keyEnd == 0) return std::nullopt;
    std::string_view key = text.substr(0, keyEnd);
    text.remove_prefix(keyEnd);
    text = core_detail::Trim(text);
    if (!text.starts_with('=')) return std::nullopt;
    text.remove_prefix(1);
    while (!text.empty() && core_detail::IsBlank(text.front())) text.remove_prefix(1);
    if (text.empty() || (text.front() != '\'' && text.front() != '"')) return std::nullopt;
    char quote = text.front();
    text.remove_prefix(1);
    std::size_t close = text.find(quote);
    if (close == std::string_view::npos) return std::nullopt;
    if (!ApplyKey(image, key, text.substr(0, close))) return std::nullopt;
    text.remove_prefix(close + 1);
  }
  return image;
}

}  // namespace ui
