// The CPU side of the text pages: lays a page text out with the bitmap font
// into a 1024 x 1024 RGBA picture, ready to be uploaded as a texture.
#pragma once

#include <cstdint>

#include "assets/font.h"

// Width and height of a laid-out page in pixels.
constexpr int32_t TextPageSize = 1024;
// Room for a page text and its terminating NUL.
constexpr int32_t PageWorkCopySize = 4096;

// The GlyphTable row whose character equals `character`, searching from row
// 0; the space glyph when no row matches.
const GlyphEntry& GlyphFor(char character);

// Clears `pixels` (TextPageSize x TextPageSize words whose bytes in memory
// order are red, green, blue, alpha; row 0 is the top of the page) to
// transparent black and lays out the first `length` characters' worth of
// `text`: upper-cased, the block of lines centred vertically, 32 rows per
// line, each line centred unless it starts with an alignment code (a
// backslash and 1 left, 2 right, 3 justified). Texts longer than
// PageWorkCopySize - 1 characters are cut there. Glyph pixels that would fall
// outside the picture (lines too wide, too many lines) are left out.
void LayOutTextPage(uint32_t* pixels, const char* text, int32_t length);
