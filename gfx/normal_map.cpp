// A normal map from the heights in the red channel of an RGBA image.
#include <cmath>

#include "gfx/procedural.h"

void HeightAt(const uint8_t* image, uint8_t* height, int column, int row, int width) {
  *height = image[(static_cast<long long>(row) * width + column) * 4];
}

// The height of a pixel in 0..1, the image wrapping around at its edges.
static float Height(const uint8_t* image, int column, int row, int width, int height) {
  if (column < 0) column = width - 1;
  if (row < 0) row = height - 1;
  uint8_t byte = 0;
  HeightAt(image, &byte, column % width, row % height, width);
  return static_cast<float>(byte / 255.0);
}

static uint8_t PackComponent(float n) { return static_cast<uint8_t>(static_cast<int>((n + 1.0) / 2.0 * 255.0)); }

int MakeNormalMap(const uint8_t* image, uint8_t* out, int width, int height, float z) {
  if (width < 1 || height < 1) return 0;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      auto h = [&](int column, int row) { return Height(image, column, row, width, height); };
      // Sobel gradients, each summed in single precision in this order.
      float gy = -h(c - 1, r + 1);
      gy -= 2.0f * h(c, r + 1);
      gy -= h(c + 1, r + 1);
      gy += h(c - 1, r - 1);
      gy += 2.0f * h(c, r - 1);
      gy += h(c + 1, r - 1);
      float gx = -h(c - 1, r - 1);
      gx -= 2.0f * h(c - 1, r);
      gx -= h(c - 1, r + 1);
      gx += h(c + 1, r - 1);
      gx += 2.0f * h(c + 1, r);
      gx += h(c + 1, r + 1);

      const double length = std::sqrt(static_cast<double>(gx) * gx + static_cast<double>(gy) * gy +
                                      static_cast<double>(z) * z);
      // A flat spot with z = 0 has no normal; it is written as zero rather
      // than as NaN.
      const float scale = length > 0.0 ? static_cast<float>(1.0 / length) : 0.0f;
      *out++ = PackComponent(-gx * scale);
      *out++ = PackComponent(-gy * scale);
      *out++ = PackComponent(z * scale);
    }
  }
  return 1;
}
