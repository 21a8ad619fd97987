// The logo's letterforms and the point-in-polygon test both painters use.
#include "tools/zem-assets/logo_design.h"

#include <cstddef>

namespace {

// The corners run clockwise in picture coordinates from the top left.
Polygon Box(double x0, double y0, double x1, double y1) { return Polygon{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

}  // namespace

std::vector<Polygon> LetterZ() {
  // The third polygon is the diagonal. It joins the top bar's right end to the bottom bar's left
  // end.
  return {Box(0, 0, 150, 44), Box(0, 146, 156, 190), {{104, 44}, {150, 44}, {50, 146}, {0, 146}}};
}

std::vector<Polygon> LetterE() {
  return {Box(0, 0, 46, 190), Box(0, 0, 140, 44), Box(0, 74, 118, 114), Box(0, 146, 140, 190)};
}

std::vector<Polygon> LetterM() {
  return {Box(0, 0, 44, 190), Box(132, 0, 176, 190), {{0, 0}, {46, 0}, {110, 118}, {66, 118}},
          {{176, 0}, {130, 0}, {66, 118}, {110, 118}}};
}

bool InsidePolygon(const Polygon& p, double x, double y) {
  bool inside = false;
  // j trails i and starts at the last vertex, so the closing edge is included. For an empty
  // polygon the loop never runs and the result is false.
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // The division only runs when the edge's ends lie on opposite sides of y, so its denominator
    // is never zero.
    if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
      inside = !inside;
    }
  }
  return inside;
}
