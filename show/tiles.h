// Phase 1: the logo scene under a grid of black tiles that glow red-orange
// and fade, one after another in a clockwise spiral.
#pragma once

#include "assets/tiles.h"

#include <cstdint>

// Wait clock (grows by 2 x dt) and the flag that the tiles run.
extern float RevealWait;
extern int32_t RevealStarted;
// Red, green, blue, alpha of each cover tile; cell (r, c) is the 64 x 64
// square with its top-left corner at (64c - 50, 64r - 19) on screen.
extern float TileColors[TileRows][TileColumns][4];
// Every tile opaque black.
void ResetTileColors();
// Keeps the tiles' colours as they stand, before an update, for the frames
// drawn between it and the next.
void KeepTileColors();
// Tile (row, column)'s colour as a frame draws it, `between` of the way from
// the update before the newest to the newest (1: the newest).
void DrawnTileColor(int row, int column, float between, float rgba[4]);
void UpdateTileReveal(float dt);
void RenderTileReveal(float between);
