#include "text_engine.h"

#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cairo_color.h"
#include "platform/ansi.h"
#include "rich_text.h"
#include "text_layout.h"

namespace ui::render_detail {
namespace {

// The CJK face that stands in for the skins' Windows faces.
constexpr char kCjkFamily[] = "WenQuanYi Micro Hei";
// The skins' usual face, compared as ANSI bytes.
constexpr char kSkinFace[] = "微软雅黑";
constexpr int kMaxFontSize = 512;
// Keeps width * PANGO_SCALE inside an int.
constexpr int kMaxLayoutWidth = 1 << 20;
// Past this many distinct fonts the description cache starts over.
constexpr std::size_t kMaxCachedFonts = 256;

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

struct LayoutUnref {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutRef = std::unique_ptr<PangoLayout, LayoutUnref>;

// One font map and context for the whole process, used under one lock: pango's objects are
// not safe to share between threads without one, and layout measures from worker threads.
class TextEngine {
 public:
  static TextEngine& Get() {
    static TextEngine* engine = new TextEngine();  // lives as long as the process
    return *engine;
  }

  std::mutex& mutex() { return mutex_; }

  // The caller holds mutex().
  void FollowTarget(cairo_t* cr) { pango_cairo_update_context(cr, context_); }

  // A layout of ANSI `text` in `font`. The caller holds mutex().
  LayoutRef NewLayout(std::string_view text, const FontSpec& font) {
    LayoutRef layout(pango_layout_new(context_));
    pango_layout_set_font_description(layout.get(), Description(font));
    if (font.underline) {
      PangoAttrList* attributes = pango_attr_list_new();
      pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      pango_layout_set_attributes(layout.get(), attributes);
      pango_attr_list_unref(attributes);
    }
    std::string utf8 = platform::ansi::ToUtf8(CutText(text));
    pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
    return layout;
  }

 private:
  TextEngine() : fontMap_(pango_cairo_font_map_new()), context_(pango_font_map_create_context(fontMap_)) {
    // Fixed options, so that measuring (no surface) and drawing (a surface) agree.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96);

    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(fontMap_, &families, &count);
    for (int i = 0; i < count; ++i) installedFamilies_.insert(AsciiLower(pango_font_family_get_name(families[i])));
    g_free(families);
  }

  // The pango family list for an ANSI face: the face when installed, then the CJK face.
  std::string Family(const std::string& face) {
    if (face.empty() || face == kSkinFace) return kCjkFamily;
    std::string utf8 = platform::ansi::ToUtf8(face);
    if (!installedFamilies_.contains(AsciiLower(utf8))) return kCjkFamily;
    return utf8 + "," + kCjkFamily;
  }

  const PangoFontDescription* Description(const FontSpec& font) {
    auto key = std::make_tuple(font.face, font.size, font.bold, font.italic);
    auto it = descriptions_.find(key);
    if (it != descriptions_.end()) return it->second.get();
    if (descriptions_.size() >= kMaxCachedFonts) descriptions_.clear();

    DescriptionRef description(pango_font_description_new());
    pango_font_description_set_family(description.get(), Family(font.face).c_str());
    int size = font.size > 0 ? std::min(font.size, kMaxFontSize) : FontSpec{}.size;
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return descriptions_.emplace(key, std::move(description)).first->second.get();
  }

  struct DescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
  };
  using DescriptionRef = std::unique_ptr<PangoFontDescription, DescriptionFree>;

  std::mutex mutex_;
  PangoFontMap* fontMap_;
  PangoContext* context_;
  std::set<std::string> installedFamilies_;  // ASCII letters lower-cased
  std::map<std::tuple<std::string, int, bool, bool>, DescriptionRef> descriptions_;
};

struct Shaped {
  LayoutRef layout;
  PangoRectangle logical{};
  int offsetX = 0;  // from the rectangle's left edge to the layout's origin
};

// Lays `text` out for a box `width` × `height` by the TextStyle flags. The caller holds the
// engine's lock.
Shaped Shape(TextEngine& engine, std::string_view text, const FontSpec& font, std::uint32_t style, int width,
             int height) {
  Shaped shaped{engine.NewLayout(text, font)};
  PangoLayout* layout = shaped.layout.get();
  bool singleLine = (style & kSingleLine) != 0;
  bool wrap = (style & kWordBreak) != 0 && !singleLine;
  bool ellipsis = (style & kEndEllipsis) != 0;
  bool fixedWidth = wrap || ellipsis;
  width = std::clamp(width, 0, kMaxLayoutWidth);
  height = std::clamp(height, 0, kMaxLayoutWidth);

  if (singleLine) pango_layout_set_single_paragraph_mode(layout, TRUE);
  if (fixedWidth) pango_layout_set_width(layout, width * PANGO_SCALE);
  if (wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (ellipsis) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    if (wrap) pango_layout_set_height(layout, height * PANGO_SCALE);
  }
  PangoAlignment alignment = (style & kAlignCenter)  ? PANGO_ALIGN_CENTER
                             : (style & kAlignRight) ? PANGO_ALIGN_RIGHT
                                                     : PANGO_ALIGN_LEFT;
  pango_layout_set_alignment(layout, alignment);
  pango_layout_get_pixel_extents(layout, nullptr, &shaped.logical);

  // A layout with a width aligns its lines itself; one without is placed as a block.
  if (!fixedWidth) {
    int free = width - shaped.logical.width;
    int shift = alignment == PANGO_ALIGN_CENTER ? free / 2 : alignment == PANGO_ALIGN_RIGHT ? free : 0;
    shaped.offsetX = shift - shaped.logical.x;
  }
  return shaped;
}

void ClipTo(cairo_t* cr, const Rect& rect) {
  cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
  cairo_clip(cr);
}

}  // namespace

Size MeasureLine(std::string_view text, const FontSpec& font) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  LayoutRef layout = engine.NewLayout(text, font);
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
  return {logical.width, logical.height};
}

void PaintText(cairo_t* cr, const Rect& rect, std::string_view text, const FontSpec& font, Color color,
               std::uint32_t style) {
  if (rect.empty() || text.empty() || Alpha(color) == 0) return;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  engine.FollowTarget(cr);
  Shaped shaped = Shape(engine, text, font, style, rect.width(), rect.height());

  cairo_save(cr);
  ClipTo(cr, rect);
  SetSourceColor(cr, color);
  cairo_move_to(cr, rect.left + shaped.offsetX,
                rect.top + OffsetY(style, rect.height(), shaped.logical.height) - shaped.logical.y);
  pango_cairo_show_layout(cr, shaped.layout.get());
  cairo_restore(cr);
}

namespace {

// Rich-text lines shaped for a box: each line a paragraph of its own, placed as one block.
struct RichBlock {
  std::vector<Shaped> lines;
  std::vector<int> advances;
  int height = 0;
  int width = 0;
};

// The caller holds the engine's lock.
RichBlock ShapeRich(TextEngine& engine, std::string_view markup, const FontSpec& font, std::uint32_t style,
                    int width, int height) {
  RichBlock block;
  for (const RichLine& line : ParseRichText(CutText(markup))) {
    block.lines.push_back(Shape(engine, line.text, font, style & ~kSingleLine, width, height));
    const int lineHeight = block.lines.back().logical.height;
    block.advances.push_back(line.spacing > 0 ? line.spacing : lineHeight);
    block.height += block.advances.back();
    block.width = std::max(block.width, block.lines.back().logical.width);
  }
  block.height += block.lines.back().logical.height - block.advances.back();
  return block;
}

}  // namespace

Size MeasureBlock(std::string_view text, const FontSpec& font, int width, std::uint32_t style, bool rich) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  // Measured for every line it needs: no ellipsis, no height limit.
  style &= ~static_cast<std::uint32_t>(kEndEllipsis);
  if (rich) {
    const RichBlock block = ShapeRich(engine, text, font, style, width, 0);
    return {block.width, block.height};
  }
  const Shaped shaped = Shape(engine, text, font, style, width, 0);
  return {shaped.logical.width, shaped.logical.height};
}

void PaintRichText(cairo_t* cr, const Rect& rect, std::string_view markup, const FontSpec& font, Color color,
                   std::uint32_t style) {
  if (rect.empty() || markup.empty() || Alpha(color) == 0) return;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  engine.FollowTarget(cr);
  const RichBlock block = ShapeRich(engine, markup, font, style, rect.width(), rect.height());

  cairo_save(cr);
  ClipTo(cr, rect);
  SetSourceColor(cr, color);
  int y = rect.top + OffsetY(style, rect.height(), block.height);
  for (std::size_t i = 0; i < block.lines.size() && y < rect.bottom; ++i) {
    cairo_move_to(cr, rect.left + block.lines[i].offsetX, y - block.lines[i].logical.y);
    pango_cairo_show_layout(cr, block.lines[i].layout.get());
    y += block.advances[i];
  }
  cairo_restore(cr);
}

}  // namespace ui::render_detail

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig refers to its patterns by offsets the leak checker cannot follow, so the font
// caches kept for the process (and a few patterns fontconfig never frees) look leaked to the
// sanitizer build, which would fail every program that draws text. GLib, GTK and the
// accessibility bridge keep one-time allocations for the process in the same way. This file
// is linked into each such program, so the suppressions travel with it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libdbus-1.so\n"
         "leak:libatk-bridge-2.0.so\n";
}
#endif
