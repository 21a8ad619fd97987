// Converting an 8-bit indexed picture into a bottom-row-first RGBA buffer.
#include "gfx/texture.h"

void BlitIndexedImage(uint32_t* destination, const uint8_t* indices, const uint32_t* palette, int copyWidth,
                      int sourcePitch, int sourceHeight, int destWidth, int destHeight, int offsetX, int offsetY,
                      uint32_t fill) {
  if (destWidth <= 0 || destHeight <= 0) return;
  const long long pixelCount = static_cast<long long>(destWidth) * destHeight;
  for (long long k = 0; k < pixelCount; ++k) destination[k] = fill;

  // GL textures store their bottom row first, so the picture's first row
  // goes to the buffer's last row and so on up: the picture then stands
  // upright in the texture's upper-left corner.
  for (int r = 0; r < sourceHeight; ++r) {
    const int row = destHeight - 1 - offsetY - r;
    if (row < 0 || row >= destHeight) continue;
    uint32_t* out = destination + static_cast<long long>(row) * destWidth;
    const uint8_t* in = indices + static_cast<long long>(r) * sourcePitch;
    for (int j = 0; j < copyWidth; ++j) {
      const int column = offsetX + j;
      if (column < 0 || column >= destWidth) continue;
      out[column] = palette[in[j]];
    }
  }
}
