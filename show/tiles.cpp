// Phase 1: the tile reveal over the logo scene.
#include "show/tiles.h"

#include "gfx/gl.h"
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "show/show_state.h"
#include "show/stage.h"

float RevealWait = 0.0f;
int32_t RevealStarted = 0;
float TileColors[TileRows][TileColumns][4];

void ResetTileColors() {
  for (auto& row : TileColors)
    for (auto& cell : row) {
      cell[0] = 0.0f;
      cell[1] = 0.0f;
      cell[2] = 0.0f;
      cell[3] = 1.0f;
    }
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

void RenderTileReveal() {
  PushScreenOrtho(StageWidth, StageHeight);
  // Only the stage band, between the two white lines, is drawn on.
  ClipToStageBand();
  DrawLogoScene();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int r = 0; r < TileRows; ++r)
    for (int c = 0; c < TileColumns; ++c) {
      const float* cell = TileColors[r][c];
      DrawColorQuad(64.0f * c - 50.0f, 64.0f * r - 19.0f, -1.0f, cell[0], cell[1], cell[2], cell[3],
                    64.0f, 64.0f);
    }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  DrawFrameLines();
  PopScreenOrtho();
}
