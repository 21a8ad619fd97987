// Phase 0: two lines brighten in the middle of a black screen and ease apart
// to the edges of the stage; the music starts when they arrive.
#pragma once

// Grey level of the two lines, 0 (black) to 1 (white).
extern float OpeningGrey;
// Screen y (downward) of the upper and the lower line.
extern float TopLineY;
extern float BottomLineY;

// Keeps the lines as they stand, before an update, for the frames drawn
// between it and the next.
void KeepOpening();
// The lines as a frame draws them, `between` of the way from the update
// before the newest to the newest (1: the newest).
struct OpeningLines {
  float grey, topY, bottomY;
};
OpeningLines DrawnOpening(float between);
void UpdateOpening(float dt);
void RenderOpening(float between);
