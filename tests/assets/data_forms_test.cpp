// The forms of the embedded pictures, font, pages and tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "assets/font.h"
#include "assets/grain.h"
#include "assets/logo.h"
#include "assets/pages.h"
#include "assets/pieces.h"
#include "assets/tiles.h"
#include "assets/unpack.h"
#include "show/text_layout.h"

namespace {

// The picture and the font as the program has them once started.
[[maybe_unused]] const bool Unpacked = (UnpackAssets(), true);

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines(1);
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += *p;
    }
  }
  return lines;
}

bool FramedByDashes(const std::string& line) {
  return line.size() > 4 && line.compare(0, 2, "- ") == 0 && line.compare(line.size() - 2, 2, " -") == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Logo

TEST(LogoData, PaletteIsOpaqueWithTheBackgroundAtEntry8) {
  for (int32_t i = 0; i < LogoPaletteSize; ++i) EXPECT_EQ(LogoPalette[i] >> 24, 255u) << "entry " << i;
  EXPECT_EQ(LogoPalette[LogoBackgroundIndex], Rgba(0, 10, 19, 255));
}

TEST(LogoData, BorderIsBackgroundAndEveryColourIsUsed) {
  std::set<int32_t> used;
  for (int32_t y = 0; y < LogoHeight; ++y) {
    for (int32_t x = 0; x < LogoWidth; ++x) {
      const uint8_t index = LogoPicture[y * LogoWidth + x];
      ASSERT_LT(index, LogoPaletteSize) << x << "," << y;
      used.insert(index);
      if (x == 0 || y == 0 || x == LogoWidth - 1 || y == LogoHeight - 1) {
        ASSERT_EQ(index, LogoBackgroundIndex) << "border pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(used.size(), size_t(LogoPaletteSize));
}

// ---------------------------------------------------------------------------
// Font

TEST(FontData, PaletteIsTransparentBlackThenRisingGreys) {
  EXPECT_EQ(FontPalette[0], 0u);
  EXPECT_EQ(FontPalette[1], Rgba(9, 9, 9, 255));
  EXPECT_EQ(FontPalette[FontPaletteSize - 1], Rgba(242, 242, 242, 255));
  for (int32_t i = 1; i < FontPaletteSize; ++i) {
    const uint32_t c = FontPalette[i];
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    EXPECT_TRUE(r == g && g == b && (c >> 24) == 255) << "entry " << i;
    if (i > 1) {
      EXPECT_GT(r, FontPalette[i - 1] & 0xFF) << "entry " << i;
    }
  }
}

TEST(FontData, GlyphTableMatchesTheBitmapLayout) {
  // The glyphs stand side by side in table order, without gaps, and fill the
  // bitmap exactly.
  int32_t nextX = 0;
  std::set<int32_t> characters;
  for (int32_t i = 0; i < GlyphCount; ++i) {
    const GlyphEntry& g = GlyphTable[i];
    EXPECT_EQ(g.bitmapX, nextX) << "row " << i;
    EXPECT_GT(g.glyphWidth, 0) << "row " << i;
    nextX = g.bitmapX + g.glyphWidth;
    // Characters are looked up after upper-casing, from row 0 on: a lower-case
    // row would never be found, and a repeated one would hide its twin.
    EXPECT_TRUE(g.character > ' ' || i == SpaceGlyphIndex) << "row " << i;
    EXPECT_FALSE(g.character >= 'a' && g.character <= 'z') << "row " << i;
    EXPECT_LT(g.character, 127) << "row " << i;
    EXPECT_TRUE(characters.insert(g.character).second) << "row " << i << " repeats '" << char(g.character) << "'";
  }
  EXPECT_EQ(nextX, FontBitmapWidth);
  // The space is the last row, the one every missing character falls back to.
  EXPECT_EQ(SpaceGlyphIndex, GlyphCount - 1);
  EXPECT_EQ(GlyphTable[SpaceGlyphIndex].character, ' ');
  // Every letter and digit a page may hold has a glyph of its own.
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(characters.count(c), 1u) << c;
  for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(characters.count(c), 1u) << c;
}

// Each row of the table draws its own character: two rows of its glyph, the
// middle of the capitals (row 15) and a third of the way up from their foot
// (row 20), with '#' for ink. A label moved to another glyph of the same
// width (B and D, O and 0) or a glyph shifted in the bitmap changes them.
TEST(FontData, EachGlyphDrawsItsCharacter) {
  const struct {
    char character;
    const char* middle;
    const char* lower;
  } glyphs[] = {
      {'A', "..####..####..", ".############."},
      {'B', ".###########..", ".####...#####."},
      {'C', ".####.........", ".######.....#."},
      {'D', "#####....#####", "#####...#####."},
      {'E', "#########.", "####......"},
      {'F', "##########", "####......"},
      {'G', "#####...######", ".#####....####"},
      {'H', "#############", "####.....####"},
      {'I', ".####.", ".####."},
      {'J', ".......####....", ".......####...."},
      {'K', "########......", "####.######..."},
      {'L', "#####......", "#####......"},
      {'M', ".################.", ".####..####..####."},
      {'N', "#############", "####..#######"},
      {'O', "####......####", "#####....#####"},
      {'P', ".############.", ".####........."},
      {'Q', "####......####", "#####....####."},
      {'R', "###########...", "#####..#####.."},
      {'S', "..##########..", ".##.....#####."},
      {'T', "....####....", "....####...."},
      {'U', "#####....#####", ".####....####."},
      {'V', "..##########..", "...########..."},
      {'W', "..####.###.###.####..", "..#######...#######.."},
      {'X', "....######....", "..##########.."},
      {'Y', "....######....", ".....####....."},
      {'Z', "....######....", ".######......."},
      {'0', ".####....####.", ".#####..#####."},
      {'1', "..####..", "..####.."},
      {'2', "......#####...", "..######......"},
      {'3', "....########..", "........#####."},
      {'4', ".####..####...", ".############."},
      {'5', "..##########..", ".#......#####."},
      {'6', ".############.", ".#####...####."},
      {'7', "......#####...", "....#####....."},
      {'8', "..##########..", ".####...#####."},
      {'9', ".############.", "........#####."},
      {'!', ".#####.", ".#####."},
      {'?', ".....#####....", "....####......"},
      {'-', ".######.", "........"},
      {'(', ".####...", ".####..."},
      {')', "...####.", "...####."},
      {'.', "....", "####"},
      {':', "####", "####"},
      {' ', "......", "......"},
  };
  ASSERT_EQ(std::size(glyphs), size_t(GlyphCount));
  const auto inkRow = [](const GlyphEntry& g, int32_t row) {
    std::string ink;
    for (int32_t k = 0; k < g.glyphWidth; ++k) ink += FontBitmap[row * FontBitmapWidth + g.bitmapX + k] ? '#' : '.';
    return ink;
  };
  for (const auto& want : glyphs) {
    const GlyphEntry* g = std::find_if(std::begin(GlyphTable), std::end(GlyphTable),
                                       [&](const GlyphEntry& e) { return e.character == want.character; });
    ASSERT_NE(g, std::end(GlyphTable)) << "no glyph for '" << want.character << "'";
    EXPECT_EQ(inkRow(*g, 15), want.middle) << "'" << want.character << "'";
    EXPECT_EQ(inkRow(*g, 20), want.lower) << "'" << want.character << "'";
  }
}

TEST(FontData, SpaceIsBlankAndEveryOtherGlyphHasInk) {
  for (int32_t i = 0; i < GlyphCount; ++i) {
    const GlyphEntry& g = GlyphTable[i];
    int32_t ink = 0;
    for (int32_t r = 0; r < FontBitmapHeight; ++r) {
      for (int32_t k = 0; k < g.glyphWidth; ++k) {
        const uint8_t index = FontBitmap[r * FontBitmapWidth + g.bitmapX + k];
        ASSERT_LT(index, FontPaletteSize);
        ink += index != 0;
      }
    }
    if (g.character == ' ') {
      EXPECT_EQ(ink, 0);
    } else {
      EXPECT_GT(ink, 6) << "glyph " << char(g.character);
    }
  }
}

// ---------------------------------------------------------------------------
// Pages

TEST(PageData, LengthsLinesAndCharacters) {
  struct Form {
    int32_t length, lines, topRow;
  };
  const Form forms[PageTextCount] = {{487, 16, 256}, {563, 15, 272}, {118, 11, 336}};
  std::vector<uint32_t> page(size_t(TextPageSize) * TextPageSize);
  for (int32_t n = 0; n < PageTextCount; ++n) {
    SCOPED_TRACE("page " + std::to_string(n));
    const char* text = PageTexts[n];
    EXPECT_EQ(int32_t(std::strlen(text)), forms[n].length);
    EXPECT_EQ(PageTextLengths[n], forms[n].length);
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(int32_t(lines.size()), forms[n].lines);
    EXPECT_NE(text[std::strlen(text) - 1], '\n');
    for (const std::string& line : lines) {
      EXPECT_TRUE(line.empty() || line[0] != ' ') << line;
      for (char c : line) {
        EXPECT_NE(c, '\r');
        EXPECT_NE(c, '\\');
        const char upper = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        EXPECT_TRUE(c == ' ' || GlyphFor(upper).character != ' ') << "no glyph for '" << c << "'";
      }
    }
    // Laid out, the block starts at the top row and ends with its last line,
    // 32 rows to a line, and nothing is drawn above or below it: the first
    // and the last line both hold ink.
    LayOutTextPage(page.data(), text, PageTextLengths[n]);
    int32_t firstInkRow = -1, lastInkRow = -1;
    for (int32_t y = 0; y < TextPageSize; ++y) {
      for (int32_t x = 0; x < TextPageSize; ++x) {
        if (page[size_t(y) * TextPageSize + x] != 0) {
          if (firstInkRow < 0) firstInkRow = y;
          lastInkRow = y;
          break;
        }
      }
    }
    const int32_t bottomRow = forms[n].topRow + 32 * forms[n].lines;
    EXPECT_GE(firstInkRow, forms[n].topRow);
    EXPECT_LT(firstInkRow, forms[n].topRow + 31);
    EXPECT_GE(lastInkRow, bottomRow - 32);
    EXPECT_LT(lastInkRow, bottomRow - 1);
  }
}

TEST(PageData, PresentationPageGroups) {
  const std::vector<std::string> lines = Lines(PageTexts[0]);
  ASSERT_EQ(lines.size(), 16u);
  // Six groups of 1, 1, 3, 3, 2 and 1 lines between single blank lines.
  const std::set<size_t> blank = {1, 3, 7, 11, 14};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].empty(), blank.count(i) == 1) << "line " << i;
  EXPECT_TRUE(FramedByDashes(lines[0])) << "title: " << lines[0];
  EXPECT_EQ(lines[6].back(), ':');
  for (size_t i : {8, 9, 10}) EXPECT_TRUE(FramedByDashes(lines[i])) << lines[i];
  bool lower = false, digit = false;
  for (char c : std::string(PageTexts[0])) {
    lower |= c >= 'a' && c <= 'z';
    digit |= c >= '0' && c <= '9';
  }
  EXPECT_TRUE(lower && digit);
}

TEST(PageData, GreetingsAndCreditsPageGroups) {
  const std::vector<std::string> greetings = Lines(PageTexts[1]);
  ASSERT_EQ(greetings.size(), 15u);
  EXPECT_EQ(greetings[0].back(), ':');
  EXPECT_TRUE(greetings[1].empty());
  for (size_t i = 2; i < greetings.size(); ++i) {
    EXPECT_NE(greetings[i].find(" - "), std::string::npos) << greetings[i];
  }

  const std::vector<std::string> credits = Lines(PageTexts[2]);
  ASSERT_EQ(credits.size(), 11u);
  EXPECT_EQ(credits[0].back(), ':');
  EXPECT_TRUE(credits[1].empty());
  for (size_t i = 2; i < 6; ++i) {
    const size_t colon = credits[i].find(": ");
    EXPECT_TRUE(colon != std::string::npos && colon > 0 && colon + 2 < credits[i].size()) << credits[i];
  }
  EXPECT_TRUE(credits[6].empty() && credits[7].empty());
  for (size_t i = 8; i < 11; ++i) EXPECT_TRUE(FramedByDashes(credits[i])) << credits[i];
}

// ---------------------------------------------------------------------------
// Tile order

TEST(TileOrderData, ClockwiseSpiralWithItsCountdowns) {
  std::set<std::pair<int32_t, int32_t>> seen;
  for (int32_t k = 0; k < TileCount; ++k) {
    const TileStep& s = TileOrder[k];
    ASSERT_TRUE(s.tileRow >= 0 && s.tileRow < TileRows && s.tileColumn >= 0 && s.tileColumn < TileColumns);
    EXPECT_TRUE(seen.insert({s.tileRow, s.tileColumn}).second) << "entry " << k << " repeats a cell";
    EXPECT_EQ(s.countdown, float(k <= 42 ? k + 1 : k)) << "entry " << k;
    if (k > 0) {
      // A spiral never jumps: each tile touches the one before it.
      const TileStep& p = TileOrder[k - 1];
      EXPECT_EQ(std::abs(s.tileRow - p.tileRow) + std::abs(s.tileColumn - p.tileColumn), 1) << "entry " << k;
    }
  }
  struct Fixed {
    int32_t k, row, column;
  };
  // The corners of the outer ring, the step inward, and the last tile.
  const Fixed fixed[] = {{0, 0, 0}, {13, 0, 13}, {22, 9, 13}, {35, 9, 0},
                         {42, 2, 0}, {43, 1, 0}, {44, 1, 1}, {139, 5, 4}};
  for (const Fixed& f : fixed) {
    EXPECT_EQ(TileOrder[f.k].tileRow, f.row) << "entry " << f.k;
    EXPECT_EQ(TileOrder[f.k].tileColumn, f.column) << "entry " << f.k;
  }
  EXPECT_EQ(TileOrder[42].countdown, 43.0f);
  EXPECT_EQ(TileOrder[43].countdown, 43.0f);
}

// ---------------------------------------------------------------------------
// Tints and grain

TEST(TintData, PieceAndGrainTables) {
  // A piece draws each channel's tint independently, entries 0 ... 5 with
  // equal chance (6 only rarely). At rest, lit head-on by 0.2 ambient and 1.0
  // diffuse light, every tint plus 0.35 must light to full, so the picture
  // shows whole; turned away, the tints show, and across the six common
  // entries each channel is dimmed equally often, so the shatter has no
  // colour cast.
  const float* const pieceTints[3] = {PieceTintRed, PieceTintGreen, PieceTintBlue};
  float channelSums[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t channel = 0; channel < 3; ++channel) {
    float lowest = 1.0f;
    for (int32_t i = 0; i < PieceTintCount; ++i) {
      const float tint = pieceTints[channel][i];
      EXPECT_LE(tint, 1.0f) << "channel " << channel << " entry " << i;
      EXPECT_GE(std::min(1.0, tint + 0.35) * 1.2, 1.0) << "channel " << channel << " entry " << i;
      lowest = std::min(lowest, tint);
      if (i < PieceTintCount - 1) channelSums[channel] += tint;
    }
    EXPECT_LT(lowest, 1.0f) << "channel " << channel << " never shows a tint";
  }
  EXPECT_EQ(channelSums[0], channelSums[1]);
  EXPECT_EQ(channelSums[1], channelSums[2]);

  // The grain is dim, added onto black under the text, and changes colour at
  // every page change, the wrap from the last tint to the first included.
  for (int32_t i = 0; i < GrainTintCount; ++i) {
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_GE(GrainTints[i][c], 0.1f) << "tint " << i;
      EXPECT_LE(GrainTints[i][c], 0.3f) << "tint " << i;
    }
    for (int32_t j = 0; j < i; ++j) {
      EXPECT_FALSE(GrainTints[i][0] == GrainTints[j][0] && GrainTints[i][1] == GrainTints[j][1] &&
                   GrainTints[i][2] == GrainTints[j][2])
          << "tints " << j << " and " << i << " are the same colour";
    }
  }

  for (int32_t layer = 0; layer < GrainLayerCount; ++layer) {
    for (int32_t step = 0; step < GrainStepCount; ++step) EXPECT_EQ(GrainLayerAngles[layer][step], 90.0f * step);
  }
}
