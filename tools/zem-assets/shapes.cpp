// Tetromino outlines: reading, cell sets and meshes.
#include "tools/zem-assets/shapes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/zem-assets/files.h"
#include "tools/common/tool_error.h"

namespace {

// ---------------------------------------------------------------------------
// Outline geometry

// Twice the signed area of the triangle a, b, c: positive when counter-clockwise.
int64_t Cross(OutlineCorner a, OutlineCorner b, OutlineCorner c) {
  return int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
}

// Even-odd test; the points tested are square centres, never on an edge.
bool Inside(const std::vector<OutlineCorner>& polygon, int32_t x, int32_t y) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const OutlineCorner a = polygon[i], b = polygon[j];
    if ((a.y > y) != (b.y > y)) {
      const int64_t lhs = int64_t(x - a.x) * (b.y - a.y);
      const int64_t rhs = int64_t(b.x - a.x) * (y - a.y);
      // x lies left of the edge's crossing point.
      if ((b.y - a.y > 0) ? lhs < rhs : lhs > rhs) inside = !inside;
    }
  }
  return inside;
}

int64_t SignedArea2(const std::vector<OutlineCorner>& polygon) {
  int64_t sum = 0;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    sum += int64_t(polygon[j].x) * polygon[i].y - int64_t(polygon[i].x) * polygon[j].y;
  }
  return sum;
}

// Parses one coordinate in mesh units into layout pixels; only multiples of
// 1/32 unit are exact, and outlines use quarters.
bool ParseCoordinate(const std::string& text, int32_t& pixels) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return false;
  const double scaled = value * LayoutPixelsPerUnit;
  if (scaled != std::floor(scaled) || std::fabs(scaled) > 1024) return false;
  pixels = static_cast<int32_t>(scaled);
  return true;
}

}  // namespace

OutlineCorner RotateCorner(OutlineCorner corner, int32_t angle) {
  switch (angle) {
    case 90: return {-corner.y, corner.x};
    case 180: return {-corner.x, -corner.y};
    case 270: return {corner.y, -corner.x};
    default: return corner;
  }
}

std::vector<ShapeOutline> ReadShapeOutlines(const std::string& path) {
  std::istringstream lines(ReadTextFile(path));
  std::vector<ShapeOutline> outlines;
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ShapeOutline outline;
    fields >> outline.name;
    std::string pair;
    while (fields >> pair) {
      const size_t comma = pair.find(',');
      OutlineCorner corner{};
      if (comma == std::string::npos || !ParseCoordinate(pair.substr(0, comma), corner.x) ||
          !ParseCoordinate(pair.substr(comma + 1), corner.y)) {
        Fail(where + "expected a corner as x,y in mesh units, got '" + pair + "'");
      }
      outline.corners.push_back(corner);
    }
    if (outline.corners.size() < 4) Fail(where + "an outline needs at least four corners");
    // Squares are half a unit wide, on a grid that starts at the outline's
    // lower-left bounding corner.
    int32_t minX = outline.corners[0].x, minY = outline.corners[0].y;
    int32_t maxX = minX, maxY = minY;
    for (const OutlineCorner& c : outline.corners) {
      minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    for (int32_t y = maxY - CellPixels / 2; y > minY; y -= CellPixels) {
      for (int32_t x = minX + CellPixels / 2; x < maxX; x += CellPixels) {
        if (Inside(outline.corners, x, y)) outline.cells.push_back({x, y});
      }
    }
    // A 4-square shape has area 4 x 16 x 16 pixels; anything else is not a
    // tetromino on the half-unit grid.
    if (outline.cells.size() != 4 ||
        std::abs(SignedArea2(outline.corners)) != 2 * 4 * CellPixels * CellPixels) {
      Fail(where + "the outline is not four half-unit squares");
    }
    outlines.push_back(outline);
  }
  return outlines;
}

ShapeMesh BuildShapeMesh(const ShapeOutline& outline) {
  const int32_t n = static_cast<int32_t>(outline.corners.size());
  ShapeMesh mesh;
  for (int32_t side = 0; side < 2; ++side) {
    for (const OutlineCorner& corner : outline.corners) {
      mesh.vertices.push_back(float(corner.x) / LayoutPixelsPerUnit);
      mesh.vertices.push_back(float(corner.y) / LayoutPixelsPerUnit);
      mesh.vertices.push_back(side == 0 ? 0.25f : -0.25f);
    }
  }

  // Outlines may run either way round; the winding below follows the one
  // given.
  const bool clockwise = SignedArea2(outline.corners) < 0;

  // Front cap: ear clipping over the outline taken counter-clockwise.
  std::vector<int32_t> ring;
  for (int32_t i = 0; i < n; ++i) ring.push_back(clockwise ? n - 1 - i : i);
  std::vector<int32_t> cap;
  while (ring.size() > 3) {
    const size_t count = ring.size();
    size_t ear = count;
    for (size_t i = 0; i < count && ear == count; ++i) {
      const int32_t a = ring[(i + count - 1) % count], b = ring[i], c = ring[(i + 1) % count];
      const OutlineCorner pa = outline.corners[a], pb = outline.corners[b], pc = outline.corners[c];
      if (Cross(pa, pb, pc) <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < count && empty; ++j) {
        const int32_t v = ring[j];
        if (v == a || v == b || v == c) continue;
        const OutlineCorner p = outline.corners[v];
        empty = !(Cross(pa, pb, p) >= 0 && Cross(pb, pc, p) >= 0 && Cross(pc, pa, p) >= 0);
      }
      if (empty) ear = i;
    }
    if (ear == count) Fail("outline of " + outline.name + " cannot be triangulated");
    cap.push_back(ring[(ear + count - 1) % count]);
    cap.push_back(ring[ear]);
    cap.push_back(ring[(ear + 1) % count]);
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  cap.insert(cap.end(), ring.begin(), ring.end());

  mesh.indices = cap;
  // Back cap: the same triangles, reversed, on the far side.
  for (size_t t = 0; t < cap.size(); t += 3) {
    mesh.indices.push_back(cap[t + 2] + n);
    mesh.indices.push_back(cap[t + 1] + n);
    mesh.indices.push_back(cap[t] + n);
  }
  // Sides: two triangles per outline edge from corner i to corner j. Where
  // the outline runs clockwise seen from the front, front i, back j, back i
  // and front i, front j, back j face outward; the other way round, their
  // mirror images do.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = (i + 1) % n;
    const int32_t clockwiseSides[6] = {i, j + n, i + n, i, j, j + n};
    const int32_t otherSides[6] = {i, i + n, j + n, i, j + n, j};
    const int32_t* sides = clockwise ? clockwiseSides : otherSides;
    mesh.indices.insert(mesh.indices.end(), sides, sides + 6);
  }
  return mesh;
}
