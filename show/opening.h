// Phase 0: two lines brighten in the middle of a black screen and ease apart
// to the edges of the stage; the music starts when they arrive.
#pragma once

// Grey level of the two lines, 0 (black) to 1 (white).
extern float OpeningGrey;
// Screen y (downward) of the upper and the lower line.
extern float TopLineY;
extern float BottomLineY;

void UpdateOpening(float dt);
void RenderOpening();
