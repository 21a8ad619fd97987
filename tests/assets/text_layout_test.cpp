// The CPU layout of a text page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/font.h"
#include "show/text_layout.h"

namespace {

// A page with guard words on both sides, to catch writes outside it.
struct GuardedPage {
  static constexpr size_t Guard = 4096;
  static constexpr uint32_t Sentinel = 0xDEADBEEFu;
  std::vector<uint32_t> words = std::vector<uint32_t>(size_t(TextPageSize) * TextPageSize + 2 * Guard, Sentinel);

  uint32_t* Pixels() { return words.data() + Guard; }
  uint32_t At(int32_t x, int32_t y) const { return words[Guard + size_t(y) * TextPageSize + x]; }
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

TEST(LayOutTextPage, AlignmentsPlaceTheLine) {
  // "A" and "B" are 14 wide, so a line "AB" measures 30 with its gaps.
  const struct {
    std::string text;
    int32_t firstX;
  } cases[] = {
      {"AB", (1024 - 30) / 2},
      {"\\1AB", 10},
      {"\\2AB", 1014 - 30},
      {"  \\2  AB", 1014 - 30},  // spaces around the code are skipped
      {"\\9AB", (1024 - 30) / 2},  // an unknown code centres
  };
  for (const auto& c : cases) {
    GuardedPage page;
    page.LayOut(c.text);
    EXPECT_TRUE(GlyphAt(page, 'A', c.firstX, 496)) << c.text;
    EXPECT_TRUE(GlyphAt(page, 'B', c.firstX + 15, 496)) << c.text;
  }
}

TEST(LayOutTextPage, JustifiedGapsShareTheRemainder) {
  // Four glyphs of 14 + 1 leave 944 pixels for three gaps: 315, 315, 314.
  GuardedPage page;
  page.LayOut("\\3A B C D");
  EXPECT_TRUE(GlyphAt(page, 'A', 10, 496));
  EXPECT_TRUE(GlyphAt(page, 'B', 10 + 15 + 315, 496));
  EXPECT_TRUE(GlyphAt(page, 'C', 10 + 30 + 630, 496));
  EXPECT_TRUE(GlyphAt(page, 'D', 10 + 45 + 944, 496));
}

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
  std::string tall;
  for (int i = 0; i < 60; ++i) tall += "W\n";  // 60 lines, far more than fit
  const std::string cases[] = {
      wide,
      "\\1" + wide,
      "\\2" + wide,
      "\\3" + wide + " " + wide,
      tall + "W",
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
  // The part of a too-wide line that falls on the page is still drawn:
  // W is 21 wide, so the 28th of 100 starts at (1024 - 2200) / 2 + 27 * 22.
  GuardedPage page;
  page.LayOut(wide);
  EXPECT_TRUE(GlyphAt(page, 'W', -588 + 27 * 22, 496));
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
