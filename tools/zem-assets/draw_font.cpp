// zem-assets draw-font: rasterises the font picture from a TrueType font.
// Each glyph is condensed to fit its width in the glyph list, centred in its
// cell, and shaded from bright at the top to a little darker at the
// baseline. The result is the grey source picture that `build` reads.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <sstream>

#include "assets/font.h"
#include "tools/common/png.h"
#include "tools/zem-assets/commands.h"
#include "tools/zem-assets/files.h"
#include "tools/common/tool_error.h"

namespace {

// Capitals stand on row 26 and rise to row 5; parentheses, Q and J reach
// below.
constexpr int32_t Baseline = 26;
constexpr double CapHeight = 21.0;
// How much every glyph is condensed at least, so the letters share one
// stroke weight where they can.
constexpr double Condense = 0.74;
constexpr double TopGrey = 242.0;
constexpr double BaselineGrey = 168.0;

const char DefaultFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

struct GlyphCell {
  char character;
  int32_t width;
};

std::vector<GlyphCell> ReadCells(const std::string& path) {
  std::istringstream lines(ReadTextFile(path));
  std::vector<GlyphCell> cells;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int32_t width = 0;
    if (!(fields >> name >> width) || width <= 0 || width > 64) Fail(path + ": bad glyph line '" + line + "'");
    cells.push_back({name == "space" ? ' ' : name[0], width});
  }
  return cells;
}

FT_BBox InkBox(FT_Face face, char character) {
  if (FT_Load_Char(face, static_cast<unsigned char>(character), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    Fail(std::string("the font has no glyph for '") + character + "'");
  }
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  return box;
}

}  // namespace

int RunDrawFont(const std::vector<std::string>& arguments) {
  std::string fontPath = DefaultFont;
  std::string glyphsPath = DefaultAssetsDir() + "/font/glyphs.txt";
  const std::vector<std::string> args =
      ReadCommandArguments(arguments, {ValueOption({"--font"}, [&](const std::string& v) { fontPath = v; }),
                                       ValueOption({"--glyphs"}, [&](const std::string& v) { glyphsPath = v; })});
  if (args.size() != 1) Fail("draw-font wants one output file (try --help)");
  const std::string outPath = args[0];
  const std::vector<GlyphCell> cells = ReadCells(glyphsPath);

  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0) Fail("cannot start FreeType");
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) Fail("cannot load the font " + fontPath);

  // Size the font so that a capital H is CapHeight pixels tall.
  FT_Set_Pixel_Sizes(face, 0, 100);
  const FT_BBox h = InkBox(face, 'H');
  const FT_UInt pixels = static_cast<FT_UInt>(std::lround(100.0 * CapHeight * 64.0 / double(h.yMax - h.yMin)));
  FT_Set_Pixel_Sizes(face, 0, pixels);

  PngImage picture;
  picture.width = FontBitmapWidth;
  picture.height = FontBitmapHeight;
  picture.format = PngFormat::Grey;
  picture.pixels.assign(size_t(FontBitmapWidth) * FontBitmapHeight, 0);

  int32_t cellX = 0;
  for (const GlyphCell& cell : cells) {
    if (cell.character != ' ') {
      const FT_BBox box = InkBox(face, cell.character);
      const double inkWidth = double(box.xMax - box.xMin) / 64.0;
      // Leave a pixel of air in cells wide enough to spare one.
      const double room = cell.width >= 7 ? cell.width - 1.0 : cell.width - 0.5;
      const double scale = std::min(Condense, room / inkWidth);
      const double left = (cell.width - scale * inkWidth) / 2.0;
      FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(scale * 65536.0)), 0, 0, 0x10000};
      FT_Vector delta{static_cast<FT_Pos>(std::lround((left - scale * box.xMin / 64.0) * 64.0)), 0};
      FT_Set_Transform(face, &matrix, &delta);
      if (FT_Load_Char(face, static_cast<unsigned char>(cell.character), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
        Fail(std::string("cannot render '") + cell.character + "'");
      }
      FT_Set_Transform(face, nullptr, nullptr);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      for (uint32_t r = 0; r < bitmap.rows; ++r) {
        const int32_t y = Baseline - face->glyph->bitmap_top + static_cast<int32_t>(r);
        if (y < 0 || y >= FontBitmapHeight) continue;
        const double t = std::clamp((y - (Baseline - CapHeight)) / CapHeight, 0.0, 1.0);
        const double shade = TopGrey + (BaselineGrey - TopGrey) * t;
        for (uint32_t c = 0; c < bitmap.width; ++c) {
          const int32_t x = face->glyph->bitmap_left + static_cast<int32_t>(c);
          if (x < 0 || x >= cell.width) continue;
          const uint8_t coverage = bitmap.buffer[r * bitmap.pitch + c];
          picture.pixels[size_t(y) * FontBitmapWidth + cellX + x] =
              static_cast<uint8_t>(std::lround(shade * coverage / 255.0));
        }
      }
    }
    cellX += cell.width;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (cellX != FontBitmapWidth) Fail(glyphsPath + ": the widths do not add up to " + std::to_string(FontBitmapWidth));

  std::string error;
  if (!WritePng(outPath, picture, error)) Fail(error);
  ToolMessage("wrote " + outPath);
  return ToolSuccess;
}
