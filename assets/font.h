// The proportional bitmap font: glyph pixels, their grey palette and the table
// that finds each character's glyph in the bitmap.
#pragma once

#include <cstdint>

constexpr int32_t FontBitmapWidth = 546;
constexpr int32_t FontBitmapHeight = 31;
constexpr int32_t FontPaletteSize = 233;
constexpr int32_t GlyphCount = 44;
// The last row of GlyphTable, used for every character the font lacks.
constexpr int32_t SpaceGlyphIndex = 43;

// FontBitmapWidth x FontBitmapHeight palette indices, top row first; the
// glyphs stand side by side in the order of GlyphTable, without gaps. Filled
// from FontColumns by UnpackAssets (assets/unpack.h) at start.
extern uint8_t FontBitmap[FontBitmapWidth * FontBitmapHeight];

// The bitmap as the program carries it: column by column, each column top
// first (one band as tall as the bitmap, UnpackBands in assets/unpack.h).
// Down a column the ink of a glyph's strokes runs in short repeated ramps.
extern const uint8_t FontColumns[FontBitmapWidth * FontBitmapHeight];

// Entry 0 is transparent black, the background of every glyph; entries 1 to
// 232 are opaque greys rising strictly with the index. Bytes in memory order
// red, green, blue, alpha, as the logo palette.
extern const uint32_t FontPalette[FontPaletteSize];

struct GlyphEntry {
  // The character this glyph draws; only the low byte counts, compared as a
  // signed 8-bit character.
  int32_t character;
  // First column of the glyph in FontBitmap.
  int32_t bitmapX;
  // Width of the glyph in pixels.
  int32_t glyphWidth;
};

// Upper-case letters, digits, a little punctuation and, last, the space.
extern const GlyphEntry GlyphTable[GlyphCount];
