// The order in which the cover tiles of the reveal light up.
#pragma once

#include <cstdint>

constexpr int32_t TileRows = 10;
constexpr int32_t TileColumns = 14;
constexpr int32_t TileCount = TileRows * TileColumns;

struct TileStep {
  int32_t tileRow;
  int32_t tileColumn;
  // Counted down by the reveal, 15 per second; the tile starts once it is
  // used up.
  float countdown;
};

// A clockwise spiral from the top-left corner inward, ring by ring. The
// countdowns start as constant data and are then the reveal's working state:
// the reveal counts them down to 0 and nothing restores them.
extern TileStep TileOrder[TileCount];
