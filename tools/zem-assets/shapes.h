// The seven tetromino outlines and the meshes and cell sets made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One corner of an outline in layout pixels (32 per mesh unit), so that every
// corner of a tetromino made of half-unit squares is a whole number.
struct OutlineCorner {
  int32_t x;
  int32_t y;
};

struct ShapeOutline {
  std::string name;
  // Corners in order round the outline, either way.
  std::vector<OutlineCorner> corners;
  // Centres of the shape's four squares, in layout pixels from its origin.
  std::vector<OutlineCorner> cells;
};

struct ShapeMesh {
  // x, y, z per vertex: the outline at z +0.25, then again at z -0.25.
  std::vector<float> vertices;
  // Three vertex indices per triangle: front cap, back cap, then two per side.
  std::vector<int32_t> indices;
};

constexpr int32_t LayoutPixelsPerUnit = 32;
constexpr int32_t CellPixels = 16;

// Reads the outlines file: one shape per line, a name then its corners as
// x,y pairs in mesh units. Fails (ends the tool) naming the line on bad input,
// and when an outline is not four whole half-unit squares.
std::vector<ShapeOutline> ReadShapeOutlines(const std::string& path);

// The closed, outward-wound mesh of an outline: caps triangulated by ear
// clipping, two triangles per side.
ShapeMesh BuildShapeMesh(const ShapeOutline& outline);

// A point rotated counter-clockwise by a right angle (0, 90, 180 or 270).
OutlineCorner RotateCorner(OutlineCorner corner, int32_t angle);
