// Where the stage is shown in a larger picture: the largest rectangle of the
// stage's 4:3 that fits, centred, with black bars on the other two sides. The
// SDL backend shows its stage so in the window; the capture places it so in
// a video frame.
#pragma once

#include "platform/stage_size.h"

struct StageRect {
  int x, y, width, height;
};

StageRect FitStage(int width, int height);
