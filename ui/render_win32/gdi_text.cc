#include "gdi_text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ansi.h"
#include "render/rich_text.h"
#include "render/text_layout.h"
#include "ui/render.h"

namespace ui::render_detail {
namespace {

constexpr int kMaxFontSize = 512;
// Past this many distinct fonts the font cache starts over.
constexpr std::size_t kMaxCachedFonts = 256;
// Families that draw Chinese, best first: the skins' own face, then what Windows and the
// Debian CJK packages install. Where none is installed, any family with a GB2312 character
// set serves.
constexpr const wchar_t* kChineseFamilies[] = {L"微软雅黑",  L"Microsoft YaHei", L"WenQuanYi Micro Hei",
                                               L"文泉驿微米黑", L"SimSun",          L"宋体",
                                               L"NSimSun",   L"SimHei",          L"黑体"};

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
  }
  return text;
}

std::wstring Wide(std::string_view ansi) {
  std::u16string wide = platform::ansi::ToUtf16(ansi);
  return std::wstring(wide.begin(), wide.end());
}

// The DrawTextW flags of TextStyle flags (the two sets differ bit for bit); vertical
// placement is GDI's for one line only, so it is left to the caller otherwise.
UINT DrawFlags(std::uint32_t style) {
  UINT flags = DT_NOPREFIX;
  if (style & kAlignCenter) {
    flags |= DT_CENTER;
  } else if (style & kAlignRight) {
    flags |= DT_RIGHT;
  }
  if (style & kSingleLine) {
    flags |= DT_SINGLELINE;
    if (style & kAlignVCenter) {
      flags |= DT_VCENTER;
    } else if (style & kAlignBottom) {
      flags |= DT_BOTTOM;
    }
  } else if (style & kWordBreak) {
    flags |= DT_WORDBREAK;
    // Wrapped text ends in an ellipsis on its last line that fits, as an edit control
    // shows it; without the ellipsis a line cut by the box shows what fits of it.
    if (style & kEndEllipsis) flags |= DT_EDITCONTROL;
  }
  if (style & kEndEllipsis) flags |= DT_END_ELLIPSIS;
  return flags;
}

// One memory DC, the fonts and a scratch bitmap for the whole process, used under one lock:
// layout measures from worker threads.
class TextEngine {
 public:
  static TextEngine& Get() {
    static TextEngine* engine = new TextEngine();  // lives as long as the process
    return *engine;
  }

  std::mutex& mutex() { return mutex_; }

  // The caller holds mutex() for these.
  void Select(const FontSpec& font) { SelectObject(dc_, Font(font)); }
  int LineHeight() {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return metrics.tmHeight;
  }
  Size Line(const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return {static_cast<int>(size.cx), LineHeight()};
  }
  // The block `text` takes `width` wide (single lines: their own width).
  Size Block(const std::wstring& text, int width, std::uint32_t style) {
    if (text.empty()) return {0, LineHeight()};
    RECT box{0, 0, std::max(0, width), 0};
    DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &box,
              DrawFlags(style & ~static_cast<std::uint32_t>(kEndEllipsis)) | DT_CALCRECT);
    return {static_cast<int>(box.right), static_cast<int>(box.bottom)};
  }

  // Draws `text` at `box` (frame pixels) into the visible part `visible` of the frame.
  void Draw(const Frame& frame, const Rect& visible, const std::wstring& text, const Rect& box, std::uint32_t style,
            Color color) {
    if (!Scratch({visible.width(), visible.height()})) return;
    for (int y = 0; y < visible.height(); ++y) {
      std::memset(scratch_ + static_cast<std::ptrdiff_t>(y) * scratchSize_.cx, 0,
                  static_cast<std::size_t>(visible.width()) * 4);
    }
    RECT where{box.left - visible.left, box.top - visible.top, box.right - visible.left, box.bottom - visible.top};
    DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &where, DrawFlags(style));
    GdiFlush();
    // White glyphs on black: the green channel is the coverage.
    const std::uint32_t ink = Premultiply(color);
    for (int y = 0; y < visible.height(); ++y) {
      const std::uint32_t* source = scratch_ + static_cast<std::ptrdiff_t>(y) * scratchSize_.cx;
      std::uint32_t* dest = frame.Row(visible.top + y) + visible.left;
      for (int x = 0; x < visible.width(); ++x) {
        unsigned coverage = source[x] >> 8 & 0xFF;
        if (coverage != 0) dest[x] = Over(coverage == 255 ? ink : Scale(ink, coverage), dest[x]);
      }
    }
  }

 private:
  TextEngine() : dc_(CreateCompatibleDC(nullptr)) {
    SetTextColor(dc_, RGB(255, 255, 255));
    SetBkMode(dc_, TRANSPARENT);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc_, &wanted, &TextEngine::OnFamily, reinterpret_cast<LPARAM>(this), 0);
    for (const wchar_t* family : kChineseFamilies) {
      if (installed_.contains(Lower(family))) {
        chinese_ = family;
        break;
      }
    }
    if (chinese_.empty()) chinese_ = anyChinese_.empty() ? L"Tahoma" : anyChinese_;
  }

  static int CALLBACK OnFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM self) {
    auto* engine = reinterpret_cast<TextEngine*>(self);
    std::wstring name = font->lfFaceName;
    if (name.empty() || name.front() == L'@') return 1;  // vertical variants
    engine->installed_.insert(Lower(name));
    if (font->lfCharSet == GB2312_CHARSET && engine->anyChinese_.empty()) engine->anyChinese_ = name;
    return 1;
  }

  // The installed family for ANSI `face`: itself when installed, else the Chinese one.
  std::wstring Family(const std::string& face) {
    std::wstring wide = Wide(face);
    if (wide.empty() || wide.size() >= LF_FACESIZE || !installed_.contains(Lower(wide))) return chinese_;
    return wide;
  }

  HFONT Font(const FontSpec& font) {
    auto key = std::make_tuple(font.face, font.size, font.bold, font.italic, font.underline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxCachedFonts) {
      SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
      for (auto& [unused, handle] : fonts_) DeleteObject(handle);
      fonts_.clear();
    }
    LOGFONTW spec{};
    spec.lfHeight = -(font.size > 0 ? std::min(font.size, kMaxFontSize) : FontSpec{}.size);  // em, in pixels
    spec.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    spec.lfItalic = font.italic;
    spec.lfUnderline = font.underline;
    spec.lfCharSet = DEFAULT_CHARSET;
    spec.lfQuality = ANTIALIASED_QUALITY;
    std::wstring family = Family(font.face);
    std::wcsncpy(spec.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    HFONT handle = CreateFontIndirectW(&spec);
    return fonts_.emplace(key, handle).first->second;
  }

  // A scratch bitmap of at least `size` selected into the DC; false when none can be made.
  bool Scratch(Size size) {
    if (size.cx <= scratchSize_.cx && size.cy <= scratchSize_.cy) return true;
    Size grown{std::clamp(std::max(size.cx, scratchSize_.cx), 1, Canvas::kMaxSide),
               std::clamp(std::max(size.cy, scratchSize_.cy), 1, Canvas::kMaxSide)};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = grown.cx;
    info.bmiHeader.biHeight = -grown.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return false;
    SelectObject(dc_, bitmap);
    if (scratchBitmap_ != nullptr) DeleteObject(scratchBitmap_);
    scratchBitmap_ = bitmap;
    scratch_ = static_cast<std::uint32_t*>(bits);
    scratchSize_ = grown;
    return size.cx <= grown.cx && size.cy <= grown.cy;
  }

  std::mutex mutex_;
  HDC dc_;
  HBITMAP scratchBitmap_ = nullptr;
  std::uint32_t* scratch_ = nullptr;
  Size scratchSize_;
  std::set<std::wstring> installed_;  // ASCII letters lower-cased
  std::wstring anyChinese_;
  std::wstring chinese_;
  std::map<std::tuple<std::string, int, bool, bool, bool>, HFONT> fonts_;
};

// Rich-text lines laid out for a width: each line a paragraph of its own, placed as one block.
struct RichBlock {
  std::vector<std::wstring> lines;
  std::vector<int> heights;
  std::vector<int> advances;
  Size size;
};

// The caller holds the engine's lock with the font selected.
RichBlock LayOutRich(TextEngine& engine, std::string_view markup, int width, std::uint32_t style) {
  RichBlock block;
  for (const RichLine& line : ParseRichText(CutText(markup))) {
    block.lines.push_back(Wide(line.text));
    Size size = engine.Block(block.lines.back(), width, style & ~static_cast<std::uint32_t>(kSingleLine));
    block.heights.push_back(size.cy);
    block.advances.push_back(line.spacing > 0 ? line.spacing : size.cy);
    block.size.cy += block.advances.back();
    block.size.cx = std::max(block.size.cx, size.cx);
  }
  block.size.cy += block.heights.back() - block.advances.back();
  return block;
}

}  // namespace

Size MeasureLine(std::string_view text, const FontSpec& font) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  engine.Select(font);
  return engine.Line(Wide(CutText(text)));
}

Size MeasureBlock(std::string_view text, const FontSpec& font, int width, std::uint32_t style, bool rich) {
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  engine.Select(font);
  if (rich) return LayOutRich(engine, text, width, style).size;
  return engine.Block(Wide(CutText(text)), width, style);
}

void PaintText(const Frame& frame, const Rect& clip, const Rect& rect, std::string_view text, const FontSpec& font,
               Color color, std::uint32_t style) {
  Rect visible = rect.Intersect(clip);
  if (visible.empty() || text.empty() || (color >> 24) == 0) return;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  engine.Select(font);
  std::wstring wide = Wide(CutText(text));
  Rect box = rect;
  if (!(style & kSingleLine) && (style & (kAlignVCenter | kAlignBottom))) {
    box = box.Offset(0, OffsetY(style, rect.height(), engine.Block(wide, rect.width(), style).cy));
  }
  engine.Draw(frame, visible, wide, box, style, color);
}

void PaintRichText(const Frame& frame, const Rect& clip, const Rect& rect, std::string_view markup,
                   const FontSpec& font, Color color, std::uint32_t style) {
  Rect inside = rect.Intersect(clip);
  if (inside.empty() || markup.empty() || (color >> 24) == 0) return;
  TextEngine& engine = TextEngine::Get();
  std::lock_guard lock(engine.mutex());
  engine.Select(font);
  const RichBlock block = LayOutRich(engine, markup, rect.width(), style);
  const std::uint32_t lineStyle = style & (kAlignCenter | kAlignRight | kWordBreak | kEndEllipsis);
  int y = rect.top + OffsetY(style, rect.height(), block.size.cy);
  for (std::size_t i = 0; i < block.lines.size() && y < rect.bottom; ++i) {
    Rect box{rect.left, y, rect.right, y + block.heights[i]};
    Rect visible = box.Intersect(inside);
    if (!visible.empty() && !block.lines[i].empty()) engine.Draw(frame, visible, block.lines[i], box, lineStyle, color);
    y += block.advances[i];
  }
}

}  // namespace ui::render_detail
