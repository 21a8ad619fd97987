// zem-assets draw-logo: paints the "ZEM" logo as an indexed picture in the
// logo palette. Italic block letters in chrome (sky above a bent
// horizon, warm earth below) with a bevel lit from the top left, a dark
// outline, a drop shadow, a cyan glow, a raster bar behind and a few glints.
// The result is the source picture that `build` reads; it may be retouched
// by hand as long as it keeps the palette.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "assets/logo.h"
#include "tools/common/png.h"
#include "tools/zem-assets/commands.h"
#include "tools/zem-assets/logo_design.h"
#include "tools/common/tool_error.h"

namespace {

constexpr int32_t Width = LogoWidth;
constexpr int32_t Height = LogoHeight;

// ---------------------------------------------------------------------------
// Palette: ramps of colours, with the background at LogoBackgroundIndex

struct Ramp {
  int32_t first;
  int32_t count;
};

std::vector<Rgb> Colours;

Ramp AddRamp(std::span<const Rgb> k, int32_t count) {
  const Ramp ramp{static_cast<int32_t>(Colours.size()), count};
  for (int32_t i = 0; i < count; ++i) {
    const double t = count == 1 ? 0.0 : double(i) / (count - 1) * (k.size() - 1);
    const size_t a = std::min(static_cast<size_t>(t), k.size() - 2 + (k.size() == 1));
    const size_t b = std::min(a + 1, k.size() - 1);
    const double f = t - double(a);
    Colours.push_back({static_cast<int32_t>(std::lround(k[a].r + (k[b].r - k[a].r) * f)),
                       static_cast<int32_t>(std::lround(k[a].g + (k[b].g - k[a].g) * f)),
                       static_cast<int32_t>(std::lround(k[a].b + (k[b].b - k[a].b) * f))});
  }
  return ramp;
}

// 4 x 4 ordered dither: picks an entry of the ramp for t in 0 ... 1.
const int32_t Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

uint8_t Dither(Ramp ramp, double t, int32_t x, int32_t y) {
  t = std::clamp(t, 0.0, 1.0) * (ramp.count - 1);
  int32_t base = static_cast<int32_t>(t);
  if (t - base > (Bayer[y & 3][x & 3] + 0.5) / 16.0) ++base;
  return static_cast<uint8_t>(ramp.first + std::min(base, ramp.count - 1));
}

// ---------------------------------------------------------------------------
// Letterforms: the three letters slanted and set side by side

// Where the letters' tops stand in the picture.
constexpr double LetterTop = 52.0;

std::vector<Polygon> Letters() {
  std::vector<Polygon> shapes;
  auto place = [&](std::vector<Polygon> letter, double left) {
    for (Polygon& p : letter) {
      for (Point& q : p) {
        // Slant to the right and stand on the baseline at y 242.
        q.x = left + q.x + (LetterBoxHeight - q.y) * LetterSlant;
        q.y = LetterTop + q.y;
      }
      shapes.push_back(p);
    }
  };
  place(LetterZ(), 45);
  place(LetterE(), 228);
  place(LetterM(), 395);
  return shapes;
}

// Distance from each pixel to the nearest pixel where `mask` differs, up to
// `limit`; a plain search, fast enough for one picture.
std::vector<double> DistanceTo(const std::vector<uint8_t>& mask, bool target, int32_t limit) {
  std::vector<double> distance(mask.size(), limit);
  for (int32_t y = 0; y < Height; ++y) {
    for (int32_t x = 0; x < Width; ++x) {
      if (static_cast<bool>(mask[y * Width + x]) == target) {
        distance[y * Width + x] = 0;
        continue;
      }
      double best = limit * limit;
      for (int32_t dy = -limit; dy <= limit; ++dy) {
        const int32_t yy = y + dy;
        if (yy < 0 || yy >= Height || dy * dy >= best) continue;
        for (int32_t dx = -limit; dx <= limit; ++dx) {
          const int32_t xx = x + dx;
          if (xx < 0 || xx >= Width) continue;
          const double d = dx * dx + dy * dy;
          if (d < best && static_cast<bool>(mask[yy * Width + xx]) == target) best = d;
        }
      }
      distance[y * Width + x] = std::sqrt(best);
    }
  }
  return distance;
}

}  // namespace

int RunDrawLogo(const std::vector<std::string>& arguments) {
  const std::vector<std::string> args = ReadCommandArguments(arguments);
  if (args.size() != 1) Fail("draw-logo wants one output file (try --help)");

  // Small ramps first, so that the background lands on LogoBackgroundIndex.
  Colours.clear();
  constexpr Rgb ShadowKeys[] = {{0, 3, 7}};
  constexpr Rgb BevelDarkKeys[] = {{26, 26, 58}, {92, 100, 146}};
  constexpr Rgb HighlightKeys[] = {{214, 236, 255}, {255, 255, 255}};
  constexpr Rgb BackgroundKeys[] = {LogoBackgroundRgb};
  constexpr Rgb BarKeys[] = {{50, 0, 70}, {150, 24, 150}, {236, 100, 210}, {255, 210, 244}};
  const Ramp outline = AddRamp(OutlineKeys, 2);
  const Ramp shadow = AddRamp(ShadowKeys, 1);
  const Ramp bevelDark = AddRamp(BevelDarkKeys, 3);
  const Ramp highlight = AddRamp(HighlightKeys, 2);
  const Ramp background = AddRamp(BackgroundKeys, 1);
  const Ramp sky = AddRamp(SkyKeys, 10);
  const Ramp earth = AddRamp(EarthKeys, 10);
  const Ramp glow = AddRamp(GlowKeys, 6);
  const Ramp bar = AddRamp(BarKeys, 4);
  if (background.first != LogoBackgroundIndex || Colours.size() != LogoPaletteSize)
    Fail("the logo palette is out of order");

  // Letter coverage, four samples per pixel in each direction.
  const std::vector<Polygon> letters = Letters();
  std::vector<uint8_t> inside(size_t(Width) * Height, 0);
  for (int32_t y = 0; y < Height; ++y) {
    for (int32_t x = 0; x < Width; ++x) {
      int32_t hits = 0;
      for (int32_t sy = 0; sy < 4; ++sy) {
        for (int32_t sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4.0, py = y + (sy + 0.5) / 4.0;
          for (const Polygon& p : letters) {
            if (InsidePolygon(p, px, py)) {
              ++hits;
              break;
            }
          }
        }
      }
      inside[y * Width + x] = hits >= 8;
    }
  }
  const std::vector<double> inward = DistanceTo(inside, false, 12);
  const std::vector<double> outward = DistanceTo(inside, true, 24);

  constexpr double Bevel = 7.0;
  constexpr double Outline = 3.0;
  constexpr double Glow = 20.0;
  constexpr int32_t ShadowOffset = 7;

  PngImage picture;
  picture.width = Width;
  picture.height = Height;
  picture.format = PngFormat::Indexed;
  picture.pixels.assign(size_t(Width) * Height, static_cast<uint8_t>(background.first));
  for (const Rgb& c : Colours) {
    picture.palette.push_back(0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | uint32_t(c.r));
  }

  for (int32_t y = 1; y < Height - 1; ++y) {
    for (int32_t x = 1; x < Width - 1; ++x) {
      const size_t at = size_t(y) * Width + x;
      uint8_t& pixel = picture.pixels[at];
      if (inside[at]) {
        // Chrome: height within the letters, the horizon bent by a slow wave.
        const double t = (y - LetterTop) / LetterBoxHeight;
        const double horizon = 0.54 + 0.035 * std::sin(x * 0.021);
        const double din = inward[at];
        if (din < Bevel && x >= 2 && y >= 2 && x < Width - 2 && y < Height - 2) {
          // Bevel: which way the edge faces, from the slope of the distance.
          // A wide stencil keeps the slanted edges from banding.
          double gx = 0, gy = 0;
          for (int32_t k = -2; k <= 2; ++k) {
            gx += inward[at + k * Width + 2] - inward[at + k * Width - 2];
            gy += inward[at + 2 * Width + k] - inward[at - 2 * Width + k];
          }
          const double length = std::sqrt(gx * gx + gy * gy);
          // The edge faces against the slope; the light comes from the top left.
          const double facing = length > 0 ? (gx * 0.6 + gy * 0.8) / length : 0.0;
          if (facing > 0.35) {
            pixel = Dither(highlight, (facing - 0.35) / 0.5, x, y);
          } else if (facing < -0.35) {
            pixel = Dither(bevelDark, 1.0 - (-facing - 0.35) / 0.5, x, y);
          } else {
            pixel = Dither(sky, 0.55 + 0.4 * t, x, y);
          }
        } else if (t < horizon) {
          pixel = Dither(sky, t / horizon, x, y);
        } else {
          pixel = Dither(earth, (t - horizon) / (1.0 - horizon), x, y);
        }
        continue;
      }
      const double dout = outward[at];
      if (dout <= 1.5) {
        pixel = static_cast<uint8_t>(outline.first);
      } else if (dout <= Outline) {
        pixel = static_cast<uint8_t>(outline.first + 1);
      } else if (x >= ShadowOffset && y >= ShadowOffset &&
                 inside[size_t(y - ShadowOffset) * Width + x - ShadowOffset]) {
        pixel = static_cast<uint8_t>(shadow.first);
      } else if (dout <= Glow) {
        pixel = Dither(glow, 1.0 - (dout - Outline) / (Glow - Outline), x, y);
      } else {
        // The raster bar behind the letters, fading out toward both ends.
        const double across = std::fabs(y - 147.0) / 9.0;
        const double along = std::min(1.0, std::min(x - 12.0, Width - 13.0 - x) / 90.0);
        const double strength = (1.0 - across) * along;
        if (strength > 0.0) {
          const int32_t level = static_cast<int32_t>(strength * 5.0 + (Bayer[y & 3][x & 3] + 0.5) / 16.0) - 1;
          if (level >= 0) pixel = static_cast<uint8_t>(bar.first + std::min(level, bar.count - 1));
        }
      }
    }
  }

  // Glints: four-pointed stars on a few corners.
  const int32_t glints[][2] = {{85, 54}, {404, 54}, {569, 240}};
  for (const auto& g : glints) {
    for (int32_t d = -13; d <= 13; ++d) {
      const double fade = 1.0 - std::fabs(double(d)) / 14.0;
      for (int32_t axis = 0; axis < 2; ++axis) {
        const int32_t x = g[0] + (axis == 0 ? d : 0), y = g[1] + (axis == 1 ? d : 0);
        if (x <= 0 || y <= 0 || x >= Width - 1 || y >= Height - 1) continue;
        picture.pixels[size_t(y) * Width + x] =
            fade > 0.6 ? static_cast<uint8_t>(highlight.first + 1) : Dither(sky, 0.5 + fade, x, y);
      }
    }
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        picture.pixels[size_t(g[1] + dy) * Width + g[0] + dx] = static_cast<uint8_t>(highlight.first + 1);
      }
    }
  }

  std::string error;
  if (!WritePng(args[0], picture, error)) Fail(error);
  ToolMessage("wrote " + args[0]);
  return ToolSuccess;
}
