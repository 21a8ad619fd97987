// zem-assets draw-icon: paints the application icon, a small design taken
// from the logo: its "Z" in the same chrome (sky above the horizon, warm earth
// below) with a dark outline and a cyan glow, on a rounded tile of the logo's
// background colour. Each size is drawn on its own, from the shapes, so the
// letter stays sharp at 16 x 16 instead of being a blur of the big picture.
//
// Writes DIR/zem-N.png for every size the desktop's icon theme uses, and
// DIR/zem.ico holding the sizes Windows asks for, small enough to ride in the
// executables: the 256 one as a palette PNG, the smaller ones as 8-bit
// palette bitmaps with a transparency mask, which every Windows version reads.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/common/png.h"
#include "tools/zem-assets/commands.h"
#include "tools/zem-assets/files.h"
#include "tools/zem-assets/logo_design.h"
#include "tools/zem-assets/quantise.h"
#include "tools/common/tool_error.h"

namespace {

// The sizes drawn as PNG, and the subset that goes into the .ico.
constexpr int32_t PngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int32_t IcoSizes[] = {16, 32, 48, 256};
// Colours of the .ico's palette pictures: the bitmaps' (the black of their
// transparent pixels among them) and the 256 one's.
constexpr int32_t BitmapColours = 16;
constexpr int32_t PngColours = 96;

struct Colour {
  double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour FromRgb(Rgb c) { return {double(c.r), double(c.g), double(c.b)}; }

// The logo's colours that the icon wears.
const Colour Background = FromRgb(LogoBackgroundRgb);
const Colour OutlineDark = FromRgb(OutlineKeys[0]);
const Colour GlowBright = FromRgb(GlowKeys[2]);
const Colour Rim = FromRgb(GlowKeys[1]);
const Colour SkyTop = FromRgb(SkyKeys[1]);
const Colour SkyLow = FromRgb(SkyKeys[3]);
const Colour EarthHigh = FromRgb(EarthKeys[3]);
const Colour EarthLow = FromRgb(EarthKeys[1]);

// The logo's "Z", slanted the same way, in its own box.
std::vector<Polygon> SlantedZ() {
  std::vector<Polygon> shapes = LetterZ();
  for (Polygon& p : shapes) {
    for (Point& q : p) q.x += (LetterBoxHeight - q.y) * LetterSlant;
  }
  return shapes;
}

double SegmentDistance(Point a, Point b, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t = ((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - x, ey = a.y + t * dy - y;
  return std::sqrt(ex * ex + ey * ey);
}

// Signed distance from (x, y) to the letter's outline, negative inside. The
// edges where two pieces of the letter meet lie inside it, so from outside the
// nearest edge is always a true one; inside, only the sign is used.
double LetterDistance(const std::vector<Polygon>& letter, double x, double y) {
  bool inside = false;
  for (const Polygon& p : letter) inside = inside || InsidePolygon(p, x, y);
  double nearest = 1e9;
  for (const Polygon& p : letter) {
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      nearest = std::min(nearest, SegmentDistance(p[j], p[i], x, y));
    }
  }
  return inside ? -nearest : nearest;
}

// Distance outside a rounded square of side `size` with corner radius r
// (negative inside).
double TileDistance(double size, double r, double x, double y) {
  const double half = size / 2;
  const double qx = std::fabs(x - half) - (half - r), qy = std::fabs(y - half) - (half - r);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// One size of the icon as RGBA, 8 x 8 samples per pixel.
PngImage DrawIcon(int32_t size) {
  const std::vector<Polygon> letter = SlantedZ();
  // The letter spans 194 x 190 units; it fills 78 % of the tile's height.
  const double scale = size * 0.78 / LetterBoxHeight;
  const double left = (size - 194.0 * scale) / 2, top = (size - LetterBoxHeight * scale) / 2;
  // Thicknesses in pixels, never thinner than one pixel so 16 x 16 keeps them.
  const double outline = std::max(1.0, size / 40.0);
  const double glow = std::max(1.5, size / 14.0);
  const double rim = std::max(1.0, size / 64.0);
  const double corner = size * 0.18;

  PngImage image;
  image.width = size;
  image.height = size;
  image.format = PngFormat::Rgba;
  image.pixels.resize(size_t(size) * size * 4);
  constexpr int32_t Samples = 8;
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int32_t sy = 0; sy < Samples; ++sy) {
        for (int32_t sx = 0; sx < Samples; ++sx) {
          const double px = x + (sx + 0.5) / Samples, py = y + (sy + 0.5) / Samples;
          const double tile = TileDistance(size, corner, px, py);
          if (tile > 0) continue;
          // Letter units at this sample.
          const double lx = (px - left) / scale, ly = (py - top) / scale;
          const double d = LetterDistance(letter, lx, ly) * scale;
          Colour c;
          if (d < 0) {
            const double t = ly / LetterBoxHeight;
            constexpr double Horizon = 0.54;
            c = t < Horizon ? Mix(SkyTop, SkyLow, t / Horizon) : Mix(EarthHigh, EarthLow, (t - Horizon) / (1 - Horizon));
          } else if (d < outline) {
            c = OutlineDark;
          } else if (d < outline + glow) {
            c = Mix(GlowBright, Background, (d - outline) / glow);
          } else {
            c = Background;
          }
          if (tile > -rim) c = Rim;
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1;
        }
      }
      uint8_t* out = &image.pixels[(size_t(y) * size + x) * 4];
      if (a > 0) {
        out[0] = static_cast<uint8_t>(std::lround(r / a));
        out[1] = static_cast<uint8_t>(std::lround(g / a));
        out[2] = static_cast<uint8_t>(std::lround(b / a));
      }
      out[3] = static_cast<uint8_t>(std::lround(a * 255.0 / (Samples * Samples)));
    }
  }
  return image;
}

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// An icon entry as a palette bitmap, 4 bits a pixel for up to 16 colours and
// 8 beyond: the header, the palette (blue, green, red, 0), the rows of indices
// bottom up, each padded to 32 bits, then the one-bit mask rows
// (set where transparent) padded to 32 bits. A pixel less than half covered
// is transparent; the others are opaque in their colour. Transparent pixels
// index black, so that the mask alone makes them vanish.
// One picture of the .ico and its bits per pixel.
struct IcoEntry {
  std::string bytes;
  int32_t bits;
};

IcoEntry BitmapEntry(const PngImage& image) {
  const int32_t size = image.width;
  const int32_t maskRow = (size + 31) / 32 * 4;
  std::vector<uint8_t> opaque;
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    if (image.pixels[i + 3] < 128) continue;
    opaque.insert(opaque.end(), {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], 255});
  }
  const QuantisedPicture colours = QuantisePicture(opaque, BitmapColours - 1);
  std::vector<uint32_t> palette = {0};
  palette.insert(palette.end(), colours.palette.begin(), colours.palette.end());
  const int32_t bits = palette.size() <= 16 ? 4 : 8;
  const int32_t indexRow = (size * bits + 31) / 32 * 4;
  std::string out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(size));
  Put32(out, static_cast<uint32_t>(size * 2));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bits));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(indexRow * size + maskRow * size));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(palette.size()));
  Put32(out, 0);
  for (uint32_t c : palette) {
    out += static_cast<char>(c >> 16 & 0xFF);
    out += static_cast<char>(c >> 8 & 0xFF);
    out += static_cast<char>(c & 0xFF);
    out += '\0';
  }
  // The opaque pixels' indices, in row order top first, each one past the black.
  std::vector<uint8_t> index(size_t(size) * size, 0);
  for (size_t i = 0, k = 0; i < index.size(); ++i) {
    if (image.pixels[i * 4 + 3] >= 128) index[i] = static_cast<uint8_t>(colours.indices[k++] + 1);
  }
  for (int32_t y = size - 1; y >= 0; --y) {
    std::string row(indexRow, '\0');
    for (int32_t x = 0; x < size; ++x) {
      const uint8_t i = index[size_t(y) * size + x];
      if (bits == 8) {
        row[x] = static_cast<char>(i);
      } else {
        row[x / 2] |= static_cast<char>(x % 2 ? i : i << 4);
      }
    }
    out += row;
  }
  for (int32_t y = size - 1; y >= 0; --y) {
    std::string row(maskRow, '\0');
    for (int32_t x = 0; x < size; ++x) {
      if (image.pixels[(size_t(y) * size + x) * 4 + 3] < 128) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += row;
  }
  return {out, bits};
}

// The 256 one as a palette PNG, its translucent edge kept in the palette's
// alpha.
IcoEntry PaletteEntry(const PngImage& image) {
  const QuantisedPicture colours = QuantisePicture(image.pixels, PngColours);
  PngImage indexed;
  indexed.width = image.width;
  indexed.height = image.height;
  indexed.format = PngFormat::Indexed;
  indexed.pixels = colours.indices;
  indexed.palette = colours.palette;
  const std::vector<uint8_t> png = EncodePng(indexed);
  return {std::string(png.begin(), png.end()), 8};
}

std::string IcoFile(const std::vector<PngImage>& images) {
  std::vector<IcoEntry> entries;
  for (const PngImage& image : images) entries.push_back(image.width >= 256 ? PaletteEntry(image) : BitmapEntry(image));
  std::string out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // A width or height of 256 is written as 0.
    out += static_cast<char>(images[i].width & 0xFF);
    out += static_cast<char>(images[i].height & 0xFF);
    // The colour count: 16 for 4 bits a pixel, 0 (256 or more) beyond.
    out += static_cast<char>(entries[i].bits == 4 ? 16 : 0);
    out += '\0';
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(entries[i].bits));
    Put32(out, static_cast<uint32_t>(entries[i].bytes.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(entries[i].bytes.size());
  }
  for (const IcoEntry& entry : entries) out += entry.bytes;
  return out;
}

}  // namespace

int RunDrawIcon(const std::vector<std::string>& arguments) {
  const std::vector<std::string> args = ReadCommandArguments(arguments);
  if (args.size() != 1) Fail("draw-icon wants one output folder (try --help)");
  const std::string dir = args[0];
  MakeOutputFolder(dir);
  std::vector<PngImage> forIco;
  for (int32_t size : PngSizes) {
    const PngImage image = DrawIcon(size);
    const std::string path = dir + "/zem-" + std::to_string(size) + ".png";
    const std::vector<uint8_t> png = EncodePng(image);
    WriteTextFile(path, std::string(png.begin(), png.end()));
    ToolMessage("wrote " + path);
    if (std::find(std::begin(IcoSizes), std::end(IcoSizes), size) != std::end(IcoSizes)) forIco.push_back(image);
  }
  WriteTextFile(dir + "/zem.ico", IcoFile(forIco));
  ToolMessage("wrote " + dir + "/zem.ico");
  return 0;
}
