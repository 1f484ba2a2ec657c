/*
 * Draws text on a white page and judges it by where dark pixels fall and how many there are, using
 * ratios and tolerances rather than exact glyph shapes. `Ink` and `RichInk` return the bounds of
 * what they drew and leave the page in `canvas_`, where a test can examine a smaller area until
 * the next call replaces it. The `MeasureText` tests work without the fixture and check that
 * measuring is consistent across threads and agrees with painting.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/ink.h"
#include "ui/render.h"

namespace {

using render_testing::InkBounds;
using ui::Canvas;
using ui::FontSpec;
using ui::Rect;

constexpr ui::Color kBlack = 0xFF000000;

// The text engine maps this face name to its CJK family, so the tests do not need the named face
// installed. The size is in pixels.
FontSpec Font(int size = 14) {
  FontSpec font;
  font.face = "微软雅黑";
  font.size = size;
  return font;
}

class TextTest : public testing::Test {
 protected:
  // The ink of `text` drawn black into `rect` of a white 240 × 120 page.
  Rect Ink(std::string_view text, Rect rect, std::uint32_t style, FontSpec font = Font()) {
    canvas_ = render_testing::PaintOnWhite(
        {240, 120}, [&](ui::Painter& painter) { painter.DrawText(rect, text, font, kBlack, style); });
    return InkBounds(*canvas_);
  }
  Rect RichInk(std::string_view markup, Rect rect, std::uint32_t style) {
    canvas_ = render_testing::PaintOnWhite(
        {240, 120}, [&](ui::Painter& painter) { painter.DrawRichText(rect, markup, Font(), kBlack, style); });
    return InkBounds(*canvas_);
  }
  // The union equals `outer` only when `inner` sticks out on no side. Empty ink is refused, since
  // text that was never drawn would otherwise pass.
  bool Inside(const Rect& inner, const Rect& outer) { return !inner.empty() && outer.Union(inner) == outer; }

  std::unique_ptr<Canvas> canvas_;
};

TEST_F(TextTest, ChineseTextInksOnlyItsRectangle) {
  Rect rect{20, 10, 140, 50};
  Rect ink = Ink("登录", rect, ui::kSingleLine | ui::kAlignVCenter);
  EXPECT_TRUE(Inside(ink, rect)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  // Nominally the pair is 28 pixels wide; the lower bound leaves room for the blank margins around
  // the strokes.
  EXPECT_GE(ink.width(), 20);  // two 14-pixel characters
  EXPECT_GE(ink.height(), 9);
}

TEST_F(TextTest, ChineseCharactersGetGlyphsNotBoxes) {
  // A missing glyph is drawn as a box of one size for every character; real glyphs differ:
  // "一" is one flat stroke, "登" fills the whole em.
  Rect rect{10, 10, 200, 100};
  Rect flat = Ink("一", rect, ui::kSingleLine);
  Rect tall = Ink("登", rect, ui::kSingleLine);
  ASSERT_FALSE(flat.empty());
  // With boxes both heights would be the same h, and 3h < h fails, so only distinct glyphs can
  // pass.
  EXPECT_LT(flat.height() * 3, tall.height());
}

TEST_F(TextTest, AlignmentMovesTheInk) {
  Rect rect{10, 10, 230, 110};
  Rect left = Ink("登录", rect, ui::kSingleLine | ui::kAlignLeft | ui::kAlignTop);
  Rect centre = Ink("登录", rect, ui::kSingleLine | ui::kAlignCenter | ui::kAlignVCenter);
  Rect right = Ink("登录", rect, ui::kSingleLine | ui::kAlignRight | ui::kAlignBottom);
  ASSERT_FALSE(left.empty());
  // Alignment places the line's logical box, not its ink. The tolerances cover the blank space
  // inside that box, which is larger above and below the glyphs than beside them.
  EXPECT_LE(left.left - rect.left, 3);
  EXPECT_LE(left.top - rect.top, 8);
  EXPECT_NEAR((centre.left + centre.right) / 2, (rect.left + rect.right) / 2, 3);
  EXPECT_NEAR((centre.top + centre.bottom) / 2, (rect.top + rect.bottom) / 2, 4);
  EXPECT_LE(rect.right - right.right, 3);
  EXPECT_LE(rect.bottom - right.bottom, 8);
  // Without wrapping or ellipsis the line is shifted as a block by whole pixels, so its ink keeps
  // the same width wherever it is placed.
  EXPECT_EQ(left.width(), right.width());
}

TEST_F(TextTest, EllipsisEndsTheLineWithDotsInsideTheRectangle) {
  Rect rect{10, 10, 80, 40};
  std::string text = "WWWWWWWWWWWWWWWWWWWW";
  Rect ink = Ink(text, rect, ui::kSingleLine | ui::kEndEllipsis);
  ASSERT_TRUE(Inside(ink, rect));
  // The last ink is the ellipsis' dots, a thin row, where a cut-off "W" would be tall.
  Rect tail = InkBounds(*canvas_, {ink.right - 3, rect.top, ink.right, rect.bottom});
  // The tail is the last three columns of ink. If the letters are 10 pixels high, it may be at
  // most 3 high.
  EXPECT_LT(tail.height() * 3, ink.height());

  // The counter-check: without the ellipsis flag the clip slices through a letter, and the same
  // three columns must come out tall. This shows that the probe can tell dots from a cut letter.
  Rect cut = Ink(text, rect, ui::kSingleLine);
  Rect cutTail = InkBounds(*canvas_, {cut.right - 3, rect.top, cut.right, rect.bottom});
  EXPECT_GT(cutTail.height() * 3, cut.height());
}

TEST_F(TextTest, WordBreakWrapsIntoTheWidth) {
  Rect rect{10, 10, 90, 110};
  std::string text = "登录 登录 登录 登录 登录 登录";
  Rect single = Ink(text, rect, ui::kSingleLine);
  // Two words of about 28 pixels and a space fit into the 80-pixel width, but three do not, so the
  // six words need at least three lines. `kSingleLine` must be absent, as it switches wrapping
  // off.
  Rect wrapped = Ink(text, rect, ui::kWordBreak);
  EXPECT_TRUE(Inside(wrapped, rect));
  EXPECT_GT(wrapped.height(), 2 * single.height());
}

TEST_F(TextTest, WrappedTextWithEllipsisEndsItsLastFittingLineWithDots) {
  Rect rect{10, 10, 90, 50};  // two lines of the 14-pixel font
  std::string text = "登录 登录 登录 登录 登录 登录 登录 登录";
  // With both flags the layout also gets the rectangle's height as a limit, so the ellipsis goes
  // on the last line that fits instead of on the first.
  Rect ink = Ink(text, rect, ui::kWordBreak | ui::kEndEllipsis);
  ASSERT_TRUE(Inside(ink, rect));
  const int lineHeight = ui::MeasureText("登录", Font()).cy;
  // One line's ink fits within its logical height, so taller ink proves a second line.
  EXPECT_GT(ink.height(), lineHeight) << "more than one line";
  // The last line's last ink is the ellipsis' dots, a thin row.
  const Rect lastBand{rect.left, ink.bottom - lineHeight * 3 / 4, rect.right, ink.bottom};
  // The last line's own right edge is found first, because a line above may reach further right.
  // The band is three quarters of a line high, 15 rows for a 20-pixel line, to keep the line above
  // out of it.
  Rect lastLine = InkBounds(*canvas_, lastBand);
  Rect tail = InkBounds(*canvas_, {lastLine.right - 3, lastBand.top, lastLine.right, lastBand.bottom});
  EXPECT_LT(tail.height() * 3, lastLine.height());
}

TEST_F(TextTest, FontStylesChangeTheInk) {
  Rect rect{10, 10, 230, 110};
  FontSpec regular = Font(20);
  Ink("Kestro", rect, ui::kSingleLine, regular);
  // Count and bounds must be taken now, since the next `Ink` call replaces the page.
  int regularInk = render_testing::InkCount(*canvas_);
  Rect regularBounds = InkBounds(*canvas_);

  FontSpec bold = regular;
  bold.bold = true;
  Ink("Kestro", rect, ui::kSingleLine, bold);
  // Bold has to add more than a fifth: 500 regular ink pixels would require over 600.
  EXPECT_GT(render_testing::InkCount(*canvas_), regularInk * 6 / 5);

  FontSpec underlined = regular;
  underlined.underline = true;
  // None of these letters goes below the baseline, so an underline must lower the bottom of the
  // ink.
  EXPECT_GT(Ink("Kestro", rect, ui::kSingleLine, underlined).bottom, regularBounds.bottom);

  FontSpec bigger = Font(28);
  // Going from 20 to 28 pixels scales the width by about 1.4, comfortably above the required 1.25.
  EXPECT_GT(Ink("Kestro", rect, ui::kSingleLine, bigger).width(), regularBounds.width() * 5 / 4);
}

TEST_F(TextTest, RichTextBreaksLinesAndSetsTheirSpacing) {
  Rect rect{10, 10, 230, 110};
  Rect oneLine = RichInk("登录登录", rect, ui::kAlignLeft);
  Rect twoLines = RichInk("登录{n}登录", rect, ui::kAlignLeft);
  Rect spaced = RichInk("{y 40}登录{n}登录", rect, ui::kAlignLeft);
  EXPECT_GT(twoLines.height(), oneLine.height() * 3 / 2);
  // Breaking four characters into two lines of two halves the width, which is below the two-thirds
  // limit.
  EXPECT_LT(twoLines.width(), oneLine.width() * 2 / 3);
  // The spacing replaces the first line's own height as the step to the second, while the last
  // line adds just its own height. With 13 pixels of ink per line the total is 40 + 13 = 53.
  EXPECT_NEAR(spaced.height(), 40 + oneLine.height(), 2);
}

TEST_F(TextTest, RichTextSkipsOtherTagsAndDrawsStrayBraces) {
  Rect rect{10, 10, 230, 110};
  Rect plain = RichInk("Kestro", rect, ui::kAlignLeft);
  // Identical bounds mean the tags take up no room and leave no gap between the pieces of the
  // word.
  EXPECT_EQ(RichInk("{b}Kes{c #FF0000}tro{/b}", rect, ui::kAlignLeft), plain);
  // A brace that is never closed is ordinary text, so it widens the line.
  EXPECT_GT(RichInk("{Kestro", rect, ui::kAlignLeft).width(), plain.width());
}

TEST(MeasureTextTest, MeasuresOneLineAnyThread) {
  FontSpec font = Font();
  ui::Size one = ui::MeasureText("登", font);
  ui::Size two = ui::MeasureText("登录", font);
  EXPECT_GE(one.cx, 12);
  // Advances add up without extra spacing; one pixel is allowed for rounding.
  EXPECT_NEAR(two.cx, 2 * one.cx, 1);
  EXPECT_GE(one.cy, 14);
  // Empty text has no width but keeps the height of a line.
  EXPECT_EQ(ui::MeasureText("", font), (ui::Size{0, one.cy}));

  // Sized before the threads start, so the vector never reallocates under the references they
  // hold, and each thread writes to its own slot.
  std::vector<ui::Size> measured(8);
  std::vector<std::thread> threads;
  for (ui::Size& size : measured) {
    threads.emplace_back([&size, &font] {
      for (int i = 0; i < 50; ++i) size = ui::MeasureText("登录 Kestro", font);
    });
  }
  // All threads must have finished before the slots are read.
  for (std::thread& thread : threads) thread.join();
  for (const ui::Size& size : measured) EXPECT_EQ(size, ui::MeasureText("登录 Kestro", font));
}

TEST(MeasureTextTest, MeasureMatchesWhatIsDrawn) {
  // A right-aligned text placed by its measured width starts where a left-aligned one
  // would: layout and painting agree.
  FontSpec font = Font();
  // A box exactly this wide leaves no free space, so right alignment shifts the text by zero. A
  // measurement 2 pixels too wide would move the ink 2 pixels right, and one too narrow would move
  // it left, where the clip could cut it.
  ui::Size size = ui::MeasureText("登录", font);
  auto rightAligned = render_testing::PaintOnWhite({200, 40}, [&](ui::Painter& painter) {
    painter.DrawText({10, 0, 10 + size.cx, 40}, "登录", font, kBlack, ui::kSingleLine | ui::kAlignRight);
  });
  auto leftAligned = render_testing::PaintOnWhite(
      {200, 40}, [&](ui::Painter& painter) { painter.DrawText({10, 0, 200, 40}, "登录", font, kBlack, ui::kSingleLine); });
  EXPECT_EQ(InkBounds(*rightAligned), InkBounds(*leftAligned));
}

}  // namespace
