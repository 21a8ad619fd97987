// The logo's design, which draw-logo paints and draw-icon takes its small
// design from: the block letters as polygons, and the key colours of the
// chrome, the glow and the outline.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/logo.h"

struct Point {
  double x, y;
};
using Polygon = std::vector<Point>;

struct Rgb {
  int32_t r, g, b;
};

// Each letter stands upright in its own box of this height, its top at 0;
// callers slant it and place it.
constexpr double LetterBoxHeight = 190.0;
// The letters lean right: this much sideways for every unit above the foot.
constexpr double LetterSlant = 0.2;

std::vector<Polygon> LetterZ();
std::vector<Polygon> LetterE();
std::vector<Polygon> LetterM();

// Whether (x, y) lies inside the polygon (even-odd rule).
bool InsidePolygon(const Polygon& p, double x, double y);

// Key colours, darkest or highest first: the chrome's sky above the horizon
// and earth below it, the glow around the letters and their outline.
constexpr Rgb SkyKeys[] = {{18, 32, 96}, {40, 90, 190}, {120, 190, 245}, {236, 248, 255}};
constexpr Rgb EarthKeys[] = {{40, 18, 8}, {120, 56, 20}, {214, 124, 44}, {255, 214, 140}, {255, 244, 214}};
constexpr Rgb GlowKeys[] = {{4, 26, 44}, {12, 80, 124}, {60, 200, 255}};
constexpr Rgb OutlineKeys[] = {{2, 4, 10}, {14, 26, 56}};

// The background behind the letters, as its palette entry holds it.
constexpr Rgb LogoBackgroundRgb{static_cast<int32_t>(LogoBackgroundColour & 0xFF),
                                static_cast<int32_t>((LogoBackgroundColour >> 8) & 0xFF),
                                static_cast<int32_t>((LogoBackgroundColour >> 16) & 0xFF)};
