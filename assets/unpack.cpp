// Undoing the stored forms of the large tables (assets/unpack.h).
#include "assets/unpack.h"

// Reads `stored` in order and scatters it: with width 2, height 3 and bandRows 2, the bytes land
// at (x,y) = (0,0), (0,1), (1,0), (1,1), then the short last band's (0,2), (1,2).
void UnpackBands(uint8_t* picture, const uint8_t* stored, int32_t width, int32_t height, int32_t bandRows) {
  if (width < 1 || height < 1 || bandRows < 1) return;
  for (int32_t top = 0; top < height; top += bandRows) {
    const int32_t rows = height - top < bandRows ? height - top : bandRows;
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t r = 0; r < rows; ++r) picture[(top + r) * width + x] = *stored++;
    }
  }
}

void UndoPrediction(uint8_t* bytes, int32_t count, int32_t order) {
  if (order < 0 || order > MaxPredictorOrder) return;
  // The last two values, as signed bytes.
  int32_t previous = 0, before = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t prediction = order == 0 ? 0 : order == 1 ? previous : 2 * previous - before;
    // The cast to uint8_t wraps the sum modulo 256: with previous 10, before 6 and order 2 the
    // prediction is 14, and a stored 254 gives 268, which wraps to 12.
    const int32_t value = static_cast<int8_t>(static_cast<uint8_t>(bytes[i] + prediction));
    bytes[i] = static_cast<uint8_t>(value);
    before = previous;
    previous = value;
  }
}
