// The layout of the 450 pieces: a complete tiling of the stage rectangle by
// tetrominoes, found by a seeded search, and the checks every layout passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/zem-assets/shapes.h"

struct Placement {
  int32_t shape;
  int32_t x;
  int32_t y;
  int32_t angle;
};

// The rectangle the pieces cover, in layout pixels (y upward), as a grid of
// 16-pixel squares: 50 columns from x -16, 36 rows down from y 16.
constexpr int32_t TilingLeft = -16;
constexpr int32_t TilingTop = 16;
constexpr int32_t TilingColumns = 50;
constexpr int32_t TilingRows = 36;
constexpr int32_t TilingPieces = TilingColumns * TilingRows / 4;
// How many pieces at each end of the order must lie within a band at that
// edge, so that the fall sweeps from left to right.
constexpr int32_t TilingEdgeCount = 45;
constexpr int32_t TilingLeftBand = 64;
constexpr int32_t TilingRightBand = 688;

// How often each shape should occur; the search comes as close as it can.
extern const int32_t TilingShapeTargets[7];

// Searches a tiling from `seed`. `progress` is called now and then with a
// line of text. Fails (ends the tool) if the search gives up.
std::vector<Placement> SearchTiling(const std::vector<ShapeOutline>& shapes, uint64_t seed,
                                    const std::function<void(const std::string&)>& progress);

// Describes the first rule the layout breaks, or is empty when it keeps them
// all: its size, the shapes and angles, positions on the grid, the fixed
// first and last rows, complete cover without overlap, and the left-to-right
// order.
std::string CheckTiling(const std::vector<ShapeOutline>& shapes, const std::vector<Placement>& layout);

// Sum over the shapes of the distance between their count and their target.
int32_t TilingCountError(const std::vector<Placement>& layout);

// Reads and writes the layout as CSV: an optional "# seed N" comment, the
// header shape,x,y,angle, then one row per piece. Reading fails (ends the
// tool) with a message naming the line on bad input.
std::vector<Placement> ParseLayoutCsv(const std::string& text, const std::string& name);
std::string FormatLayoutCsv(const std::vector<Placement>& layout, const std::string& comment);
