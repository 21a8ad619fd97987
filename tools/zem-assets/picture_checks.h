// What the asset builder asks of its two pictures, once they are decoded:
// the logo is a palette image of the logo's size, palette and border; the
// font is a grey image of the font bitmap's size whose greys become font
// palette entries. Every check fails with a ToolError naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/font.h"
#include "tools/common/png.h"

// Entry 0 is the transparent background; the others are greys.
constexpr int32_t FontGreys = FontPaletteSize - 1;

// Grey of font palette entry 1 ... FontGreys: from 9 up to 242, rising
// strictly.
int32_t FontGrey(int32_t index);

// Checks the logo picture read from `path`.
void CheckLogoPicture(const std::string& path, const PngImage& logo);

// Checks the font picture read from `path` and returns its bitmap of font
// palette entries; the last `spaceWidth` columns are the space glyph, which
// must be all black.
std::vector<uint8_t> FontBitmapFromPicture(const std::string& path, const PngImage& font, int32_t spaceWidth);
