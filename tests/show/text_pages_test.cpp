// Text pages as the show makes them: laid out, uploaded, and read back from
// the texture.
#include "show/show_state.h"
#include "show/text_layout.h"
#include "show/text_pages.h"

#include "assets/font.h"
#include "assets/pages.h"
#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class TextPages : public ::testing::Test {
 protected:
  static constexpr int GuardWords = 4096;
  static constexpr uint32_t GuardValue = 0xA5C3E10Fu;
  static inline uint32_t* Guarded = nullptr;

  static bool GuardsIntact() {
    for (int i = 0; i < GuardWords; ++i)
      if (Guarded[i] != GuardValue || Guarded[GuardWords + 1024 * 1024 + i] != GuardValue) return false;
    return true;
  }

  static void SetUpTestSuite() {
    ASSERT_EQ(OffscreenOpen(800, 600), 1);
    InitTextureExt();
    // The staging buffer with guard words on both sides.
    Guarded = new uint32_t[1024 * 1024 + 2 * GuardWords];
    for (int i = 0; i < 1024 * 1024 + 2 * GuardWords; ++i) Guarded[i] = GuardValue;
    PageStagingBuffer = Guarded + GuardWords;
  }
  static void TearDownTestSuite() {
    delete[] Guarded;
    PageStagingBuffer = nullptr;
    OffscreenClose();
  }

  // Lays the text out as page 0 and reads the texture back; row 0 is the
  // top of the page.
  std::vector<uint32_t> Render(const std::string& text) {
    const uint32_t name = RenderTextPage(text.c_str(), static_cast<int32_t>(text.size()), 0);
    EXPECT_NE(name, 0u);
    EXPECT_EQ(PageTextures[0], name);
    std::vector<uint32_t> pixels(1024 * 1024);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glDeleteTextures(1, &name);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return pixels;
  }
};

bool RowIsEmpty(const std::vector<uint32_t>& page, int row) {
  for (int x = 0; x < 1024; ++x)
    if (page[row * 1024 + x] != 0) return false;
  return true;
}

// The glyph of `c`, exactly as in the font, with its top-left corner at (x, y).
::testing::AssertionResult GlyphAt(const std::vector<uint32_t>& page, char c, int x, int y) {
  const GlyphEntry& g = GlyphFor(c);
  for (int r = 0; r < FontBitmapHeight; ++r)
    for (int k = 0; k < g.glyphWidth; ++k) {
      const uint32_t want = FontPalette[FontBitmap[r * FontBitmapWidth + g.bitmapX + k]];
      if (page[(y + r) * 1024 + x + k] != want)
        return ::testing::AssertionFailure() << "'" << c << "' at x " << x << " differs at column " << k
                                             << ", row " << r;
    }
  return ::testing::AssertionSuccess();
}

TEST_F(TextPages, EmbeddedPagesAreCentredVertically) {
  const int tops[] = {256, 272, 336};
  const int lines[] = {16, 15, 11};
  for (int page = 0; page < PageTextCount; ++page) {
    const std::vector<uint32_t> pixels = Render(PageTexts[page]);
    const int top = tops[page], bottom = tops[page] + 32 * lines[page];
    SCOPED_TRACE(page);
    for (int row = 0; row < top; ++row) ASSERT_TRUE(RowIsEmpty(pixels, row)) << "row " << row;
    for (int row = bottom - 1; row < 1024; ++row) ASSERT_TRUE(RowIsEmpty(pixels, row)) << "row " << row;
    // The first and last lines hold glyphs.
    bool first = false, last = false;
    for (int r = 0; r < 31; ++r) {
      first = first || !RowIsEmpty(pixels, top + r);
      last = last || !RowIsEmpty(pixels, bottom - 32 + r);
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);
  }
}

// One line each; y is then (1024 - 32) / 2 = 496.
TEST_F(TextPages, LinesAreAlignedByTheirCode) {
  const std::string m16(16, 'M'), m15(15, 'M');
  struct Case {
    std::string text;
    std::vector<std::pair<char, int>> glyphs;  // expected glyph and its x
  } const cases[] = {
      // Left from x 10.
      {"\\1MI", {{'M', 10}, {'I', 29}}},
      // Right: width 5 x 19 + 5 = 100 starts at 914.
      {"\\2MMMMM.", {{'M', 914}, {'.', 1009}}},
      // Centred, odd width 8 x 19 + 22 + 5 = 179, starts at 422.
      {"MMMMMMMMW.", {{'M', 422}, {'W', 574}, {'.', 596}}},
      // Spaces before the code and after it are skipped.
      {"  \\1  MI", {{'M', 10}, {'I', 29}}},
      // Justified, two gaps and width 900: each gap 52.
      {"\\3" + m16 + " " + m16 + " " + m15 + "I", {{'M', 10}, {'M', 10 + 16 * 19 + 52}, {'I', 1014 - 7}}},
      // Justified, three gaps and width 903: gaps 34, 34 and 33.
      {"\\3" + m16 + " " + m16 + " " + m15 + " ..",
       {{'M', 10}, {'M', 10 + 304 + 34}, {'M', 10 + 608 + 68}, {'.', 10 + 893 + 101}, {'.', 1014 - 5}}},
      // Lower case uses the capitals; a comma has no glyph and is a space:
      // width 19 + 7 + 19 = 45 starts at 489.
      {"m,m", {{'M', 489}, {' ', 508}, {'M', 515}}},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> pixels = Render(c.text);
    for (const auto& [glyph, x] : c.glyphs) EXPECT_TRUE(GlyphAt(pixels, glyph, x, 496)) << c.text;
  }
}

// Trailing line feeds are taken off the count: the block sits 16 rows lower
// than the same text without them, and an empty line still takes its row.
TEST_F(TextPages, TrailingLineFeedsAndEmptyLines) {
  struct Case {
    std::string text;
    int firstY, secondY;
  } const cases[] = {
      {"M\nM", 480, 512},
      {"M\nM\n", 496, 528},
      {"M\nM\n\n\n", 496, 528},
      {"M\n\nM", 464, 528},
      {"M\r\nM", 480, 512},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> pixels = Render(c.text);
    EXPECT_TRUE(GlyphAt(pixels, 'M', 502, c.firstY)) << c.firstY;
    EXPECT_TRUE(GlyphAt(pixels, 'M', 502, c.secondY)) << c.secondY;
    EXPECT_TRUE(RowIsEmpty(pixels, c.firstY - 1));
    EXPECT_TRUE(RowIsEmpty(pixels, c.secondY + 31));
  }
}

// A text beyond what the page holds is clipped, never written past the page.
TEST_F(TextPages, OversizedTextsAreClipped) {
  std::string tall;
  for (int line = 0; line < 40; ++line) tall += "MMMM\n";
  tall += "MMMM";
  const std::string wide(200, 'W');
  const std::string longest(5000, 'M');
  for (const std::string& text : {tall, wide, "\\2" + wide, "\\3" + wide + " " + wide, longest}) {
    const std::vector<uint32_t> pixels = Render(text);
    EXPECT_TRUE(GuardsIntact()) << text.substr(0, 40);
  }
  // Clipping keeps the glyphs that fall on the page.
  EXPECT_FALSE(RowIsEmpty(Render(wide), 496 + 15));
}

}  // namespace
