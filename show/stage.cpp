// The stage band: its scissor rectangle and its two frame lines.
#include "show/stage.h"

#include "gfx/gl.h"
#include "gfx/primitives.h"

void ClipToStageBand() {
  glEnable(GL_SCISSOR_TEST);
  glScissor(StageBandX, StageBandY, StageBandWidth, StageBandHeight);
}

void DrawFrameLines() {
  DrawScanLine(1.0f, FrameTopLineY);
  DrawScanLine(1.0f, FrameBottomLineY);
}
