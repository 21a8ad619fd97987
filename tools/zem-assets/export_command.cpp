// zem-assets export: writes the embedded assets in forms a person can look
// at: the logo, the font, each page as it shows on screen, the tiling with
// every piece outlined and coloured by shape, and the layout as CSV.
#include <cmath>
#include <vector>

#include "assets/font.h"
#include "assets/logo.h"
#include "assets/pages.h"
#include "assets/pieces.h"
#include "assets/unpack.h"
#include "show/text_layout.h"
#include "platform/stage_size.h"
#include "tools/common/png.h"
#include "tools/zem-assets/commands.h"
#include "tools/zem-assets/files.h"
#include "tools/zem-assets/tiling.h"
#include "tools/common/tool_error.h"

namespace {

// The part of a page that the stage shows: the page is drawn centred on the
// window.
constexpr int32_t ScreenWidth = StageWidth;
// The window's offsets within the square page come from halving the difference, so an odd
// difference leaves the extra pixel on the right or bottom.
constexpr int32_t ScreenHeight = StageHeight;
constexpr int32_t ScreenLeft = (TextPageSize - ScreenWidth) / 2;
constexpr int32_t ScreenTop = (TextPageSize - ScreenHeight) / 2;

// The tiling's rectangle in layout pixels.
constexpr int32_t TilingWidth = TilingColumns * CellPixels;
constexpr int32_t TilingHeight = TilingRows * CellPixels;

// Any write error ends the tool through Fail, so the message is only printed after a successful
// write.
void Save(const std::string& path, const PngImage& image) {
  std::string error;
  if (!WritePng(path, image, error)) Fail(error);
  ToolMessage("wrote " + path);
}

// An RGBA palette entry over black.
void PutOverBlack(std::vector<uint8_t>& out, uint32_t rgba) {
  // The top byte is alpha. The low three bytes are taken lowest first as red, green and blue, and
  // each is scaled by alpha to composite it over black. For example, red 255 at alpha 128 becomes
  // 255 * 128 / 255 = 128. Each call appends three bytes, one RGB pixel.
  const uint32_t alpha = rgba >> 24;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    out.push_back(static_cast<uint8_t>(((rgba >> shift) & 0xFF) * alpha / 255));
  }
}

void ExportLogo(const std::string& dir) {
  PngImage logo;
  logo.width = LogoWidth;
  logo.height = LogoHeight;
  logo.format = PngFormat::Indexed;
  logo.pixels.assign(LogoPicture, LogoPicture + LogoWidth * LogoHeight);
  logo.palette.assign(LogoPalette, LogoPalette + LogoPaletteSize);
  Save(dir + "/logo.png", logo);
}

void ExportFont(const std::string& dir) {
  PngImage font;
  font.width = FontBitmapWidth;
  font.height = FontBitmapHeight;
  font.format = PngFormat::Rgb;
  // Each font bitmap byte indexes FontPalette, and that entry is flattened over black.
  for (int32_t i = 0; i < FontBitmapWidth * FontBitmapHeight; ++i) PutOverBlack(font.pixels, FontPalette[FontBitmap[i]]);
  Save(dir + "/font.png", font);
}

void ExportPages(const std::string& dir) {
  // One page buffer is reused for every page. Each page is laid out into it in turn before its
  // visible window is copied.
  std::vector<uint32_t> page(size_t(TextPageSize) * TextPageSize);
  for (int32_t n = 0; n < PageTextCount; ++n) {
    LayOutTextPage(page.data(), PageTexts[n], PageTextLengths[n]);
    PngImage screen;
    screen.width = ScreenWidth;
    screen.height = ScreenHeight;
    screen.format = PngFormat::Rgb;
    for (int32_t y = 0; y < ScreenHeight; ++y) {
      for (int32_t x = 0; x < ScreenWidth; ++x) {
        PutOverBlack(screen.pixels, page[size_t(ScreenTop + y) * TextPageSize + ScreenLeft + x]);
      }
    }
    Save(dir + "/page" + std::to_string(n) + ".png", screen);
  }
}

// Whether the layout point (x, y) lies on the front cap of a piece.
bool OnPiece(const PiecePlacement& placement, double x, double y) {
  // The point is rotated by the negative angle into the piece's own frame and scaled down by 32
  // into shape units. Only triangles whose three vertices all have z above zero count.
  const double a = -placement.angle * 3.14159265358979323846 / 180.0;
  const double dx = x - placement.x, dy = y - placement.y;
  const double u = (dx * std::cos(a) - dy * std::sin(a)) / 32.0;
  const double v = (dx * std::sin(a) + dy * std::cos(a)) / 32.0;
  const PieceShape& shape = PieceShapes[placement.shape];
  for (int32_t t = 0; t < shape.triangleCount; ++t) {
    const float* p[3];
    bool front = true;
    for (int32_t c = 0; c < 3; ++c) {
      p[c] = shape.vertices + 3 * shape.indices[3 * t + c];
      front &= p[c][2] > 0.0f;
    }
    if (!front) continue;
    bool inside = true;
    for (int32_t c = 0; c < 3 && inside; ++c) {
      const float* a0 = p[c];
      const float* a1 = p[(c + 1) % 3];
      // A point passes when it lies left of every edge or on it, so only triangles wound
      // counterclockwise in u, v can contain it.
      inside = (a1[0] - a0[0]) * (v - a0[1]) - (a1[1] - a0[1]) * (u - a0[0]) >= 0.0;
    }
    if (inside) return true;
  }
  return false;
}

void ExportTiling(const std::string& dir) {
  // Which piece covers each layout pixel; -1 for none.
  std::vector<int32_t> owner(size_t(TilingWidth) * TilingHeight, -1);
  for (int32_t i = 0; i < PieceCount; ++i) {
    const PiecePlacement& p = PieceLayout[i];
    // Only an 80 by 80 pixel square around each piece's position is tested. Layout y grows upward
    // while image rows grow downward, hence TilingTop minus y.
    for (int32_t py = TilingTop - p.y - 40; py < TilingTop - p.y + 40; ++py) {
      for (int32_t px = p.x - TilingLeft - 40; px < p.x - TilingLeft + 40; ++px) {
        if (px < 0 || py < 0 || px >= TilingWidth || py >= TilingHeight) continue;
        // The test samples the pixel's centre. Where pieces overlap, the later piece in the layout
        // keeps the pixel.
        if (OnPiece(p, TilingLeft + px + 0.5, TilingTop - py - 0.5)) owner[size_t(py) * TilingWidth + px] = i;
      }
    }
  }
  // This table is indexed by the placement's shape, so it has one colour for each of seven shapes.
  static const uint8_t shapeColours[7][3] = {{230, 200, 60}, {70, 130, 230}, {240, 130, 50}, {90, 200, 90},
                                             {220, 70, 80}, {170, 90, 220}, {80, 210, 220}};
  PngImage tiling;
  tiling.width = TilingWidth;
  tiling.height = TilingHeight;
  tiling.format = PngFormat::Rgb;
  for (int32_t y = 0; y < TilingHeight; ++y) {
    for (int32_t x = 0; x < TilingWidth; ++x) {
      const int32_t id = owner[size_t(y) * TilingWidth + x];
      // A covered pixel whose right or lower neighbour has another owner is drawn dark. Uncovered
      // pixels are checked first and stay magenta even on a border.
      const bool edge = x + 1 < TilingWidth && owner[size_t(y) * TilingWidth + x + 1] != id;
      const bool below = y + 1 < TilingHeight && owner[size_t(y + 1) * TilingWidth + x] != id;
      if (id < 0) {
        // Uncovered: bright magenta, so a gap cannot be missed.
        tiling.pixels.insert(tiling.pixels.end(), {255, 0, 255});
      } else if (edge || below) {
        tiling.pixels.insert(tiling.pixels.end(), {16, 16, 24});
      } else {
        // Neighbouring pieces of one shape alternate in brightness.
        const int32_t shade = (id % 2 == 0) ? 255 : 205;
        // For example, a channel of 200 on an odd-numbered piece becomes 200 * 205 / 255 = 160.
        for (uint8_t c : shapeColours[PieceLayout[id].shape]) tiling.pixels.push_back(static_cast<uint8_t>(c * shade / 255));
      }
    }
  }
  Save(dir + "/tiling.png", tiling);

  // The CSV has one row per placement, in layout order.
  std::string csv = "shape,x,y,angle\n";
  for (const PiecePlacement& p : PieceLayout) {
    csv += std::to_string(p.shape) + "," + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
           std::to_string(p.angle) + "\n";
  }
  WriteTextFile(dir + "/layout.csv", csv);
  ToolMessage("wrote " + dir + "/layout.csv");
}

}  // namespace

int RunExport(const std::vector<std::string>& arguments) {
  const std::vector<std::string> args = ReadCommandArguments(arguments);
  if (args.size() != 1) Fail("export wants one output folder (try --help)");
  const std::string dir = args[0];
  // The folder must exist before anything is saved into it. UnpackAssets runs before any export
  // reads the asset tables.
  MakeOutputFolder(dir);
  UnpackAssets();
  ExportLogo(dir);
  ExportFont(dir);
  ExportPages(dir);
  ExportTiling(dir);
  return ToolSuccess;
}
