// The letterbox fit of the stage.
#include "platform/stage_fit.h"

#include <cstdint>

StageRect FitStage(int drawableWidth, int drawableHeight) {
  // The largest rectangle of the stage's 4:3 that fits, centred; the
  // products are taken in 64 bits so no drawable size can overflow them.
  int64_t width = drawableWidth;
  int64_t height = drawableHeight;
  if (width * StageHeight > height * StageWidth)
    width = height * StageWidth / StageHeight;
  else
    height = width * StageHeight / StageWidth;
  StageRect rect;
  rect.x = static_cast<int>((drawableWidth - width) / 2);
  rect.y = static_cast<int>((drawableHeight - height) / 2);
  rect.width = static_cast<int>(width);
  rect.height = static_cast<int>(height);
  return rect;
}
