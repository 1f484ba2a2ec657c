/*
 * Turns attribute texts into numbers, flags, sizes, rectangles, colours and alignment bits. Sizes
 * and rectangles are first split at the commas, and then each part goes through ParseInt, so they
 * share its rules for blanks and signs. Every reader takes all of its text or returns an empty
 * optional, so a caller never gets a half-read value. The functions keep no state.
 */
#include "ui/values.h"

#include <charconv>
#include <vector>

#include "text_scan.h"

namespace ui {
namespace {

// Splits "a,b,c" into exactly `count` parts; nothing when the number of parts differs.
std::optional<std::vector<std::string_view>> SplitExactly(std::string_view text, std::size_t count) {
  // The parts are views into `text` and are valid only as long as its characters are.
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    // Stops at the first part too many, so a long list is not split to its end: "1,2,3" with a
    // count of 2 is refused at its third part.
    if (parts.size() > count) return std::nullopt;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (parts.size() != count) return std::nullopt;
  return parts;
}

std::optional<std::uint32_t> ParseHex(std::string_view digits) {
  std::uint32_t value = 0;
  // Reading into an unsigned type makes from_chars refuse a minus sign. It also stops quietly at
  // the first character that is no digit, so the end has to be checked as well.
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
  text = core_detail::Trim(text);
  // from_chars understands '-' but not '+', so a plus is removed by hand.
  bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  // Without the second test "+-3" would lose its plus and be read as -3.
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The error covers texts without a number and values beyond int; the end check catches
  // leftovers, as in "12px".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = core_detail::Trim(text);
  if (core_detail::EqualsNoCase(text, "true")) return true;
  if (core_detail::EqualsNoCase(text, "false")) return false;
  return std::nullopt;
}

std::optional<Size> ParseSize(std::string_view text) {
  auto parts = SplitExactly(text, 2);
  if (!parts) return std::nullopt;
  auto cx = ParseInt((*parts)[0]);
  auto cy = ParseInt((*parts)[1]);
  if (!cx || !cy) return std::nullopt;
  return Size{*cx, *cy};
}

std::optional<Rect> ParseRect(std::string_view text) {
  auto parts = SplitExactly(text, 4);
  if (!parts) return std::nullopt;
  int sides[4];
  for (std::size_t i = 0; i < 4; ++i) {
    auto side = ParseInt((*parts)[i]);
    if (!side) return std::nullopt;
    sides[i] = *side;
  }
  return Rect{sides[0], sides[1], sides[2], sides[3]};
}

std::optional<Color> ParseColor(std::string_view text) {
  text = core_detail::Trim(text);
  if (text.starts_with('#')) {
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  } else {
    return std::nullopt;
  }
  // With exactly 6 or 8 digits the value always fits 32 bits.
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  auto value = ParseHex(text);
  if (!value) return std::nullopt;
  // Six digits leave the top byte zero, which would be fully transparent, so it is filled:
  // 0x123456 becomes 0xFF123456.
  return text.size() == 6 ? (0xFF000000u | *value) : *value;
}

// Works on its own copy of the style and returns it only at the end, so an unknown word leaves the
// caller with no partial result. When two words name the same direction, the later one wins.
std::optional<std::uint32_t> ParseAlign(std::string_view text, std::uint32_t style) {
  constexpr std::uint32_t kHorizontal = kAlignCenter | kAlignRight;
  constexpr std::uint32_t kVertical = kAlignVCenter | kAlignBottom;
  struct Word {
    std::string_view name;
    std::uint32_t mask;
    std::uint32_t bits;
  };
  static constexpr Word kWords[] = {
      {"left", kHorizontal, kAlignLeft},  {"center", kHorizontal, kAlignCenter}, {"right", kHorizontal, kAlignRight},
      {"top", kVertical, kAlignTop},      {"vcenter", kVertical, kAlignVCenter}, {"bottom", kVertical, kAlignBottom},
  };
  bool named = false;
  while (!text.empty()) {
    std::size_t end = text.find_first_of(" \t,");
    std::string_view word = text.substr(0, end);
    // Removes the word together with its separator, or all that is left when there is none, so the
    // loop always comes to an end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Two separators in a row, as in "left, top", give an empty word between them.
    if (word.empty()) continue;
    const Word* found = nullptr;
    for (const Word& candidate : kWords) {
      if (core_detail::EqualsNoCase(word, candidate.name)) found = &candidate;
    }
    if (found == nullptr) return std::nullopt;
    // Clears the whole direction before setting the new bits. Otherwise "center" on a
    // right-aligned style would leave both bits set.
    style = (style & ~found->mask) | found->bits;
    named = true;
  }
  // Text of nothing but separators gets here without having named anything and is refused like
  // empty text.
  if (!named) return std::nullopt;
  return style;
}

}  // namespace ui
