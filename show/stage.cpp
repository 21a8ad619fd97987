// The stage band: its scissor rectangle and its two frame lines.
#include "show/stage.h"

#include "gfx/gl.h"
#include "gfx/primitives.h"

#include <algorithm>

void ClipToStageBand() {
  glEnable(GL_SCISSOR_TEST);
  glScissor(StageBandX, StageBandY, StageBandWidth, StageBandHeight);
}

int ClipToStageBandBox(const int box[4]) {
  const int x0 = std::max(box[0], StageBandX);
  const int y0 = std::max(box[1], StageBandY);
  const int x1 = std::min(box[2], StageBandX + StageBandWidth);
  const int y1 = std::min(box[3], StageBandY + StageBandHeight);
  if (x0 >= x1 || y0 >= y1) return 0;
  glScissor(x0, y0, x1 - x0, y1 - y0);
  return 1;
}

void DrawFrameLines() {
  DrawScanLine(1.0f, FrameTopLineY);
  DrawScanLine(1.0f, FrameBottomLineY);
}
