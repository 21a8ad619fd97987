// The checks of the logo and font pictures, after decoding.
#include "tools/zem-assets/picture_checks.h"

#include <cstdlib>

#include "assets/logo.h"
#include "tools/common/tool_error.h"

// The +115 rounds the division to the nearest whole number: index 1 gives 9 + 115/231 = 9, index 2
// gives 9 + 348/231 = 10, index 3 gives 9 + 581/231 = 11, so each step adds about 233/231.
int32_t FontGrey(int32_t index) { return 9 + ((index - 1) * 233 + 115) / 231; }

void CheckLogoPicture(const std::string& path, const PngImage& logo) {
  if (logo.format != PngFormat::Indexed) Fail(path + ": the logo must be a palette image");
  if (logo.width != LogoWidth || logo.height != LogoHeight)
    Fail(path + ": the logo must be " + std::to_string(LogoWidth) + " x " + std::to_string(LogoHeight) + " pixels");
  if (logo.palette.size() != LogoPaletteSize)
    Fail(path + ": the logo palette must have " + std::to_string(LogoPaletteSize) + " entries");
  // The alpha byte sits at the top of each packed entry, and red is in the low byte, as the
  // background message below reads it.
  for (uint32_t colour : logo.palette) {
    if (colour >> 24 != 255) Fail(path + ": every logo colour must be opaque");
  }
  if (logo.palette[LogoBackgroundIndex] != LogoBackgroundColour) {
    Fail(path + ": palette entry " + std::to_string(LogoBackgroundIndex) + " must be the background, red " +
         std::to_string(LogoBackgroundColour & 0xFF) + ", green " + std::to_string((LogoBackgroundColour >> 8) & 0xFF) +
         ", blue " + std::to_string((LogoBackgroundColour >> 16) & 0xFF));
  }
  // Every pixel is visited but only those on the outer ring are tested; the first one that fails
  // is named with its x,y.
  for (int32_t y = 0; y < LogoHeight; ++y) {
    for (int32_t x = 0; x < LogoWidth; ++x) {
      const bool border = x == 0 || y == 0 || x == LogoWidth - 1 || y == LogoHeight - 1;
      if (border && logo.pixels[y * LogoWidth + x] != LogoBackgroundIndex) {
        Fail(path + ": the logo's border must be all background (entry " + std::to_string(LogoBackgroundIndex) +
             "); pixel " + std::to_string(x) + "," + std::to_string(y) + " is not");
      }
    }
  }
}

std::vector<uint8_t> FontBitmapFromPicture(const std::string& path, const PngImage& font, int32_t spaceWidth) {
  if (font.format != PngFormat::Grey) Fail(path + ": the font picture must be 8-bit grey");
  if (font.width != FontBitmapWidth || font.height != FontBitmapHeight)
    Fail(path + ": the font picture must be " + std::to_string(FontBitmapWidth) + " x " +
         std::to_string(FontBitmapHeight) + " pixels");

  // Black is the transparent background; every other grey takes the nearest
  // palette grey.
  std::vector<uint8_t> bitmap(font.pixels.size());
  // Only a pixel of exactly 0 stays background; any other grey, even 1, maps to entry 1 or higher.
  // The strict < keeps the lower index on a tie, so a grey halfway between two entries takes the
  // darker one.
  for (size_t i = 0; i < bitmap.size(); ++i) {
    const int32_t grey = font.pixels[i];
    int32_t best = 0;
    if (grey > 0) {
      best = 1;
      for (int32_t index = 2; index <= FontGreys; ++index) {
        if (std::abs(FontGrey(index) - grey) < std::abs(FontGrey(best) - grey)) best = index;
      }
    }
    bitmap[i] = static_cast<uint8_t>(best);
  }
  // The space check runs on the mapped entries, so any nonzero source pixel in the last spaceWidth
  // columns fails. A spaceWidth of 0 checks nothing.
  const int32_t spaceX = FontBitmapWidth - spaceWidth;
  for (int32_t y = 0; y < FontBitmapHeight; ++y) {
    for (int32_t x = spaceX; x < FontBitmapWidth; ++x) {
      if (bitmap[y * FontBitmapWidth + x] != 0) Fail(path + ": the space glyph must be all black");
    }
  }
  return bitmap;
}
