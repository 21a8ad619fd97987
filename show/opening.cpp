// Phase 0: the opening lines.
#include "show/opening.h"

#include "gfx/animators.h"
#include "gfx/gl.h"
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "music/music.h"
#include "show/show_state.h"
#include "show/stage.h"

float OpeningGrey = 0.0f;
float TopLineY = 300.0f;
float BottomLineY = 301.0f;

// The three as the update before the newest left them.
static float GreyBefore = 0.0f;
static float TopLineBefore = 300.0f;
static float BottomLineBefore = 301.0f;

// Far above the lines' distances, so the remaining distance sets the step.
constexpr float LineSpeed = 2000.0f;
constexpr float LineMinStep = 0.3f;

void KeepOpening() {
  GreyBefore = OpeningGrey;
  TopLineBefore = TopLineY;
  BottomLineBefore = BottomLineY;
}

// The lines brighten for half a second, then each eases toward its edge by
// its remaining distance x dt per update, never less than 0.3 pixels.
void UpdateOpening(float dt) {
  OpeningGrey = static_cast<float>(OpeningGrey + 2.0 * dt);
  if (OpeningGrey > 1.0f) {
    OpeningGrey = 1.0f;
    EaseToward(&TopLineY, FrameTopLineY, LineSpeed, LineMinStep, dt, EaseLimited);
    EaseToward(&BottomLineY, FrameBottomLineY, LineSpeed, LineMinStep, dt, EaseLimited);
  }
  // The upper line has the shorter way, so the lower one decides the end.
  if (BottomLineY >= FrameBottomLineY) {
    ShowPhase = PhaseTileReveal;
    StartMusic();
  }
}

OpeningLines DrawnOpening(float between) {
  return {DrawnBetween(GreyBefore, OpeningGrey, between), DrawnBetween(TopLineBefore, TopLineY, between),
          DrawnBetween(BottomLineBefore, BottomLineY, between)};
}

void RenderOpening(float between) {
  const OpeningLines lines = DrawnOpening(between);
  PushScreenOrtho(StageWidth, StageHeight);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glShadeModel(GL_FLAT);
  DrawScanLine(lines.grey, lines.topY);
  DrawScanLine(lines.grey, lines.bottomY);
  PopScreenOrtho();
}
