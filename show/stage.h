// The band of the stage the show draws on from the tile reveal on: between
// two white frame lines, with everything else clipped to it.
#pragma once

#include "platform/stage_size.h"

// The frame lines, in screen rows (y downward). The opening lines end here.
constexpr float FrameTopLineY = 14.0f;
constexpr float FrameBottomLineY = 588.0f;

// The band as a scissor rectangle in GL window coordinates (y upward from
// the bottom edge).
constexpr int StageBandX = 0;
constexpr int StageBandY = 13;
constexpr int StageBandWidth = StageWidth;
constexpr int StageBandHeight = 573;

// Turns the scissor test on with the band as its rectangle.
void ClipToStageBand();
// Sets the scissor rectangle to the part of the band inside box (window
// pixels x0, y0, x1, y1, half-open, y upward); returns 0, leaving the
// scissor as it was, when that part is empty.
int ClipToStageBandBox(const int box[4]);
// The scissor rectangle last set through this file (pixels x0, y0, x1, y1,
// half-open, y upward): after ClipToStageBand or ClipToStageBandBox, the
// window's.
void StageClip(int box[4]);
// Sets the scissor rectangle to the part of `within` inside box (pixels of
// the bound framebuffer, the window's or a render target's); returns 0,
// leaving the scissor as it was, when that part is empty.
int ClipInside(const int within[4], const int box[4]);

// The two white frame lines, inside a PushScreenOrtho(StageWidth,
// StageHeight) that the caller has set. Leaves the state DrawScanLine leaves.
void DrawFrameLines();
