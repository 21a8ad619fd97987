// Phase 1: the tile reveal over the logo scene.
#include "show/tiles.h"

#include "gfx/gl.h"
#include "gfx/screen.h"
#include "show/show_state.h"
#include "show/stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float RevealWait = 0.0f;
int32_t RevealStarted = 0;
float TileColors[TileRows][TileColumns][4];

// The colours as the update before the newest left them, and those the
// frame draws.
static float TileColorsBefore[TileRows][TileColumns][4];
static float DrawnTileColors[TileRows][TileColumns][4];

// The tiles' places in stage units, y downward: 64-unit squares from
// (-50, -19), so that together they cover the window.
constexpr float TileSize = 64.0f;
static float TileX(int column) { return TileSize * column - 50.0f; }
static float TileY(int row) { return TileSize * row - 19.0f; }

void ResetTileColors() {
  for (auto& row : TileColors)
    for (auto& cell : row) {
      cell[0] = 0.0f;
      cell[1] = 0.0f;
      cell[2] = 0.0f;
      cell[3] = 1.0f;
    }
  KeepTileColors();
}

void KeepTileColors() { std::memcpy(TileColorsBefore, TileColors, sizeof TileColors); }

void DrawnTileColor(int row, int column, float between, float rgba[4]) {
  for (int k = 0; k < 4; ++k)
    rgba[k] = DrawnBetween(TileColorsBefore[row][column][k], TileColors[row][column][k], between);
}

void UpdateTileReveal(float dt) {
  // Two seconds over the covered logo; the tiles start with the next update.
  if (!RevealStarted) {
    RevealWait = static_cast<float>(RevealWait + 2.0 * dt);
    if (RevealWait > 4.0f) RevealStarted = 1;
    return;
  }

  // Each countdown runs at 15 per second; a tile whose countdown is used up
  // glows toward red-orange for about a second, then fades for another.
  for (TileStep& step : TileOrder) {
    if (step.countdown > 0.0f) {
      step.countdown = static_cast<float>(step.countdown - 15.0 * dt);
      continue;
    }
    step.countdown = 0.0f;
    float* cell = TileColors[step.tileRow][step.tileColumn];
    if (cell[0] < 1.0f) {
      cell[0] = static_cast<float>(cell[0] + dt);
      cell[1] = static_cast<float>(cell[1] + 0.2 * dt);
    } else {
      cell[0] = 1.0f;
      if (cell[3] > 0.0f)
        cell[3] = static_cast<float>(cell[3] - dt);
      else
        cell[3] = 0.0f;
    }
  }

  // The last entry of the spiral has the longest countdown, so its tile is
  // the last to finish; alpha is set to exactly 0 one update after it dips.
  const TileStep& last = TileOrder[TileCount - 1];
  if (last.countdown == 0.0f && TileColors[last.tileRow][last.tileColumn][3] == 0.0f)
    ShowPhase = PhasePageCycle;
}

// The tiles together cover the window, and a tile drawn at alpha 1 hides
// what lies beneath it. Sets the scissor to the part of the stage band inside
// the box of the tiles that no longer hide it, a pixel wider all round;
// returns 0 when every tile still does.
static int ClipToUncoveredTiles() {
  float left = StageWidth, top = StageHeight, right = 0.0f, bottom = 0.0f;
  for (int r = 0; r < TileRows; ++r)
    for (int c = 0; c < TileColumns; ++c) {
      if (DrawnTileColors[r][c][3] == 1.0f) continue;
      left = std::min(left, TileX(c));
      top = std::min(top, TileY(r));
      right = std::max(right, TileX(c) + TileSize);
      bottom = std::max(bottom, TileY(r) + TileSize);
    }
  if (right <= left) return 0;
  // Window rows count up from the bottom, stage units down from the top.
  const int box[4] = {static_cast<int>(std::floor(left)) - 1,
                      StageHeight - static_cast<int>(std::ceil(bottom)) - 1,
                      static_cast<int>(std::ceil(right)) + 1,
                      StageHeight - static_cast<int>(std::floor(top)) + 1};
  return ClipToStageBandBox(box);
}

// Every tile in one draw, row by row, each a quad in its colour with the
// corners DrawColorQuad gives a square at its place, so that the picture is
// that of one draw per tile without a draw's cost per tile.
static void DrawTiles() {
  glDisable(GL_DEPTH_TEST);
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  for (int r = 0; r < TileRows; ++r)
    for (int c = 0; c < TileColumns; ++c) {
      const float* cell = DrawnTileColors[r][c];
      // A tile faded out to alpha 0 blends to nothing.
      if (cell[3] == 0.0f) continue;
      const float left = TileX(c), top = TileY(r);
      glColor4f(cell[0], cell[1], cell[2], cell[3]);
      glVertex3f(left + TileSize, top, -1.0f);
      glVertex3f(left, top, -1.0f);
      glVertex3f(left, top + TileSize, -1.0f);
      glVertex3f(left + TileSize, top + TileSize, -1.0f);
    }
  glEnd();
}

void RenderTileReveal(float between) {
  for (int r = 0; r < TileRows; ++r)
    for (int c = 0; c < TileColumns; ++c) DrawnTileColor(r, c, between, DrawnTileColors[r][c]);
  PushScreenOrtho(StageWidth, StageHeight);
  // Only the stage band, between the two white lines, is drawn on; the logo
  // scene only where a tile lets it show.
  ClipToStageBand();
  if (ClipToUncoveredTiles()) {
    DrawLogoScene();
    ClipToStageBand();
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawTiles();
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  DrawFrameLines();
  PopScreenOrtho();
}
