// The checks of the logo and font pictures, after decoding.
#include "tools/zem-assets/picture_checks.h"

#include <cstdlib>

#include "tools/zem-assets/tool_error.h"

namespace {

constexpr int32_t LogoWidth = 645;
constexpr int32_t LogoHeight = 295;
constexpr int32_t LogoColours = 39;
constexpr int32_t LogoBackground = 8;
constexpr uint32_t LogoBackgroundColour = 0xFF130A00u;

}  // namespace

int32_t FontGrey(int32_t index) { return 9 + ((index - 1) * 233 + 115) / 231; }

void CheckLogoPicture(const std::string& path, const PngImage& logo) {
  if (logo.format != PngFormat::Indexed) Fail(path + ": the logo must be a palette image");
  if (logo.width != LogoWidth || logo.height != LogoHeight) Fail(path + ": the logo must be 645 x 295 pixels");
  if (logo.palette.size() != LogoColours) Fail(path + ": the logo palette must have 39 entries");
  for (uint32_t colour : logo.palette) {
    if (colour >> 24 != 255) Fail(path + ": every logo colour must be opaque");
  }
  if (logo.palette[LogoBackground] != LogoBackgroundColour) {
    Fail(path + ": palette entry 8 must be the background, red 0, green 10, blue 19");
  }
  for (int32_t y = 0; y < LogoHeight; ++y) {
    for (int32_t x = 0; x < LogoWidth; ++x) {
      const bool border = x == 0 || y == 0 || x == LogoWidth - 1 || y == LogoHeight - 1;
      if (border && logo.pixels[y * LogoWidth + x] != LogoBackground) {
        Fail(path + ": the logo's border must be all background (entry 8); pixel " + std::to_string(x) +
             "," + std::to_string(y) + " is not");
      }
    }
  }
}

std::vector<uint8_t> FontBitmapFromPicture(const std::string& path, const PngImage& font, int32_t spaceWidth) {
  if (font.format != PngFormat::Grey) Fail(path + ": the font picture must be 8-bit grey");
  if (font.width != FontWidth || font.height != FontHeight) Fail(path + ": the font picture must be 546 x 31 pixels");

  // Black is the transparent background; every other grey takes the nearest
  // palette grey.
  std::vector<uint8_t> bitmap(font.pixels.size());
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
  const int32_t spaceX = FontWidth - spaceWidth;
  for (int32_t y = 0; y < FontHeight; ++y) {
    for (int32_t x = spaceX; x < FontWidth; ++x) {
      if (bitmap[y * FontWidth + x] != 0) Fail(path + ": the space glyph must be all black");
    }
  }
  return bitmap;
}
