// The CPU layout of a text page: where each glyph of a line lands, how lines
// stack, and that no text writes outside the page.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/font.h"
#include "assets/unpack.h"
#include "show/text_layout.h"

namespace {

// The font as the program has it once started.
[[maybe_unused]] const bool Unpacked = (UnpackAssets(), true);

// A page with guard words on both sides, to catch writes outside it.
struct GuardedPage {
  static constexpr size_t Guard = 4096;
  static constexpr uint32_t Sentinel = 0xDEADBEEFu;
  std::vector<uint32_t> words = std::vector<uint32_t>(size_t(TextPageSize) * TextPageSize + 2 * Guard, Sentinel);

  uint32_t* Pixels() { return words.data() + Guard; }
  uint32_t At(int32_t x, int32_t y) const { return words[Guard + size_t(y) * TextPageSize + x]; }
  bool RowIsEmpty(int32_t y) const {
    for (int32_t x = 0; x < TextPageSize; ++x) {
      if (At(x, y) != 0) return false;
    }
    return true;
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < Guard; ++i) {
      if (words[i] != Sentinel || words[words.size() - 1 - i] != Sentinel) return false;
    }
    return true;
  }
  void LayOut(const std::string& text) { LayOutTextPage(Pixels(), text.c_str(), int32_t(text.size())); }
};

const GlyphEntry& Row(char c) {
  for (const GlyphEntry& g : GlyphTable) {
    if (g.character == c) return g;
  }
  return GlyphTable[SpaceGlyphIndex];
}

// Whether the glyph of `c` stands with its top-left corner at (x, y).
::testing::AssertionResult GlyphAt(const GuardedPage& page, char c, int32_t x, int32_t y) {
  const GlyphEntry& g = Row(c);
  for (int32_t r = 0; r < FontBitmapHeight; ++r) {
    for (int32_t k = 0; k < g.glyphWidth; ++k) {
      const uint32_t want = FontPalette[FontBitmap[r * FontBitmapWidth + g.bitmapX + k]];
      if (page.At(x + k, y + r) != want) {
        return ::testing::AssertionFailure() << "'" << c << "' not at " << x << "," << y << " (column " << k
                                             << ", row " << r << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(GlyphFor, FindsTheRowOrFallsBackToTheSpace) {
  const struct {
    char character;
    int32_t row;
  } cases[] = {{'A', 0}, {'Z', 25}, {'0', 26}, {'9', 35}, {'!', 36}, {':', 42},
               {' ', 43}, {',', 43}, {'a', 43}, {'\0', 43}, {char(0xC9), 43}};
  for (const auto& c : cases) EXPECT_EQ(&GlyphFor(c.character), &GlyphTable[c.row]) << int(c.character);
}

// One line each, so its top is (1024 - 32) / 2 = 496. Widths count each
// glyph and the one-pixel gap after it: A and B are 14 wide (15 with the
// gap), M 18 (19), I 6 (7), W 21 (22), '.' 4 (5).
TEST(LayOutTextPage, AlignmentsPlaceTheLine) {
  const std::string m16(16, 'M'), m15(15, 'M');
  const struct {
    std::string text;
    std::vector<std::pair<char, int32_t>> glyphs;  // each glyph and its x
  } cases[] = {
      // Centred: "AB" measures 30.
      {"AB", {{'A', (1024 - 30) / 2}, {'B', (1024 - 30) / 2 + 15}}},
      // Centred, odd width 8 x 19 + 22 + 5 = 179.
      {"MMMMMMMMW.", {{'M', 422}, {'W', 574}, {'.', 596}}},
      // An unknown code centres.
      {"\\9AB", {{'A', (1024 - 30) / 2}, {'B', (1024 - 30) / 2 + 15}}},
      // Left from x 10.
      {"\\1AB", {{'A', 10}, {'B', 25}}},
      {"\\1MI", {{'M', 10}, {'I', 29}}},
      // Right up to x 1014: 5 x 19 + 5 = 100 starts at 914.
      {"\\2AB", {{'A', 1014 - 30}, {'B', 1014 - 15}}},
      {"\\2MMMMM.", {{'M', 914}, {'.', 1009}}},
      // Spaces before the code and after it are skipped.
      {"  \\1  MI", {{'M', 10}, {'I', 29}}},
      {"  \\2  AB", {{'A', 1014 - 30}, {'B', 1014 - 15}}},
      // Justified: the gaps share what the glyphs leave of the 1004 pixels
      // from 10 to 1014, the first gaps taking the remainder. Four glyphs
      // leave 944 for three gaps: 315, 315, 314.
      {"\\3A B C D", {{'A', 10}, {'B', 10 + 15 + 315}, {'C', 10 + 30 + 630}, {'D', 10 + 45 + 944}}},
      // Two gaps and width 900: each gap 52.
      {"\\3" + m16 + " " + m16 + " " + m15 + "I", {{'M', 10}, {'M', 10 + 16 * 19 + 52}, {'I', 1014 - 7}}},
      // Three gaps and width 903: gaps 34, 34 and 33.
      {"\\3" + m16 + " " + m16 + " " + m15 + " ..",
       {{'M', 10}, {'M', 10 + 304 + 34}, {'M', 10 + 608 + 68}, {'.', 10 + 893 + 101}, {'.', 1014 - 5}}},
      // Lower case uses the capitals; a comma has no glyph and is a space:
      // width 19 + 7 + 19 = 45 starts at 489.
      {"m,m", {{'M', 489}, {' ', 508}, {'M', 515}}},
  };
  for (const auto& c : cases) {
    GuardedPage page;
    page.LayOut(c.text);
    for (const auto& [glyph, x] : c.glyphs) EXPECT_TRUE(GlyphAt(page, glyph, x, 496)) << c.text;
  }
}

// Trailing line feeds are taken off the count: the block sits 16 rows lower
// than the same text without them, and an empty line still takes its row.
TEST(LayOutTextPage, LinesStackAndTrailingLineFeedsDoNotCount) {
  const struct {
    std::string text;
    int32_t aY, bY;
  } cases[] = {
      {"A\nB", 480, 512},
      {"A\n\nB", 464, 528},    // an empty line still moves down
      {"A\nB\n", 496, 528},    // the final line feed does not count
      {"A\nB\n\n\n", 496, 528},
      {"A\r\nB", 480, 512},    // carriage returns are passed over
  };
  for (const auto& c : cases) {
    GuardedPage page;
    page.LayOut(c.text);
    EXPECT_TRUE(GlyphAt(page, 'A', 504, c.aY)) << c.text;
    EXPECT_TRUE(GlyphAt(page, 'B', 504, c.bY)) << c.text;
    EXPECT_TRUE(page.RowIsEmpty(c.aY - 1)) << c.text;
    EXPECT_TRUE(page.RowIsEmpty(c.bY + 31)) << c.text;
  }
}

TEST(LayOutTextPage, LowerCaseAndUnknownCharacters) {
  GuardedPage lower, upper, comma, space;
  lower.LayOut("ab,c");
  upper.LayOut("AB,C");
  comma.LayOut("AB,C");
  space.LayOut("AB C");
  EXPECT_EQ(lower.words, upper.words);
  // A character without a glyph is drawn as a space.
  EXPECT_EQ(comma.words, space.words);
  // Everything but the glyphs stays transparent.
  EXPECT_EQ(space.At(0, 0), 0u);
  EXPECT_EQ(space.At(1023, 1023), 0u);
}

TEST(LayOutTextPage, NeverWritesOutsideThePage) {
  const std::string wide(100, 'W');          // 2200 pixels wide
  const std::string wider(200, 'W');         // 4400 pixels wide
  std::string tall, tallBlock;
  for (int i = 0; i < 60; ++i) tall += "W\n";  // 60 lines, far more than fit
  for (int i = 0; i < 40; ++i) tallBlock += "MMMM\n";
  const std::string cases[] = {
      wide,
      wider,
      "\\1" + wide,
      "\\2" + wide,
      "\\2" + wider,
      "\\3" + wide + " " + wide,
      "\\3" + wider + " " + wider,
      tall + "W",
      tallBlock + "MMMM",
      std::string(5000, 'M'),                  // longer than the work copy
      "ABC\\",                                 // a backslash with no code
      "\\",
      "",
      "\n\n\n",
  };
  for (const std::string& text : cases) {
    GuardedPage page;
    page.LayOut(text);
    EXPECT_TRUE(page.GuardsIntact()) << text.substr(0, 40);
  }
  // The part of a too-wide line that falls on the page is still drawn: W is
  // 21 wide, so the 28th of 100 starts at (1024 - 2200) / 2 + 27 * 22 and
  // the 78th of 200 at (1024 - 4400) / 2 + 77 * 22.
  const struct {
    const std::string& text;
    int32_t x;
  } clipped[] = {{wide, -588 + 27 * 22}, {wider, -1688 + 77 * 22}};
  for (const auto& c : clipped) {
    GuardedPage page;
    page.LayOut(c.text);
    EXPECT_TRUE(GlyphAt(page, 'W', c.x, 496)) << c.text.size();
  }
}

TEST(LayOutTextPage, LengthBeyondTheTextOrBelowZeroIsSafe) {
  GuardedPage longer, exact, negative;
  const char text[] = "AB";
  LayOutTextPage(longer.Pixels(), text, 1000);
  LayOutTextPage(exact.Pixels(), text, 2);
  EXPECT_EQ(longer.words, exact.words);
  LayOutTextPage(negative.Pixels(), text, -5);
  EXPECT_TRUE(negative.GuardsIntact());
}
