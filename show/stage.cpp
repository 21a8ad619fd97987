// The stage band: its scissor rectangle and its two frame lines.
#include "show/stage.h"

#include "gfx/gl.h"
#include "gfx/primitives.h"

#include <algorithm>

// The stage band, and the scissor rectangle last set here: window pixels
// x0, y0, x1, y1, half-open.
static const int Band[4] = {StageBandX, StageBandY, StageBandX + StageBandWidth, StageBandY + StageBandHeight};
static int Clip[4] = {Band[0], Band[1], Band[2], Band[3]};

int ClipInside(const int within[4], const int box[4]) {
  const int x0 = std::max(box[0], within[0]);
  const int y0 = std::max(box[1], within[1]);
  const int x1 = std::min(box[2], within[2]);
  const int y1 = std::min(box[3], within[3]);
  if (x0 >= x1 || y0 >= y1) return 0;
  glScissor(x0, y0, x1 - x0, y1 - y0);
  Clip[0] = x0;
  Clip[1] = y0;
  Clip[2] = x1;
  Clip[3] = y1;
  return 1;
}

void ClipToStageBand() {
  glEnable(GL_SCISSOR_TEST);
  ClipInside(Band, Band);
}

int ClipToStageBandBox(const int box[4]) { return ClipInside(Band, box); }

void StageClip(int box[4]) {
  for (int k = 0; k < 4; ++k) box[k] = Clip[k];
}

void DrawFrameLines() {
  DrawScanLine(1.0f, FrameTopLineY);
  DrawScanLine(1.0f, FrameBottomLineY);
}
