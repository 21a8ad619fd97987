// The shatter pieces' constant data: seven tetromino meshes, the layout of the
// 450 pieces over the stage, and the tints a tumbling piece takes on.
#pragma once

#include <cstdint>

constexpr int32_t PieceShapeCount = 7;
constexpr int32_t PieceCount = 450;
constexpr int32_t PieceTintCount = 7;

// One tetromino mesh: four 0.5 x 0.5 squares extruded from z -0.25 to +0.25.
// Triangles are wound counter-clockwise seen from outside.
struct PieceShape {
  int32_t triangleCount;
  // Vertex positions, three floats (x, y, z) per vertex.
  const float* vertices;
  // Three vertex indices per triangle.
  const int32_t* indices;
  // One face normal (three floats) per triangle; null until the pieces are
  // built, then owned by whoever builds them.
  float* normals;
};

// Square, L, mirrored L, S, mirrored S, T and bar, in that order. Not const:
// building the pieces fills in each shape's normals.
extern PieceShape PieceShapes[PieceShapeCount];

// Where one piece lies at rest.
struct PiecePlacement {
  // Index into PieceShapes.
  int32_t shape;
  // Position of the mesh origin in layout pixels, y upward; one mesh unit is
  // 32 layout pixels.
  int32_t x;
  int32_t y;
  // Counter-clockwise rotation about the view axis: 0, 90, 180 or 270 degrees.
  int32_t angle;
};

// A complete tiling of x -16 ... 784, y -560 ... 16, ordered from left to
// right so that the pieces fall away as a sweep across the stage.
extern const PiecePlacement PieceLayout[PieceCount];

// Per-channel tints; each piece picks one entry of each table.
extern const float PieceTintRed[PieceTintCount];
extern const float PieceTintGreen[PieceTintCount];
extern const float PieceTintBlue[PieceTintCount];
