// Text pages: CPU layout into the staging buffer, then one upload each.
#include "show/text_pages.h"

#include "gfx/texture.h"
#include "show/show_state.h"

#include <cstddef>

PageBoxes PageTextBoxes[PageTextCount];

void FindPageBoxes(const uint32_t* pixels, PageBoxes* boxes) {
  boxes->count = 0;
  int32_t* open = nullptr;
  for (int32_t y = 0; y < TextPageSize; ++y) {
    // Alpha is the fourth byte of each texel in memory, whatever the host's
    // byte order.
    const uint8_t* alpha = reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(y) * TextPageSize) + 3;
    int32_t first = 0, last = TextPageSize - 1;
    while (first < TextPageSize && alpha[4 * first] == 0) ++first;
    if (first == TextPageSize) {
      open = nullptr;
      continue;
    }
    while (alpha[4 * last] == 0) --last;
    if (!open || y - open[1] >= PageBoxRows) {
      open = boxes->box[boxes->count++];
      open[0] = first;
      open[1] = y;
      open[2] = last + 1;
    }
    if (open[0] > first) open[0] = first;
    if (open[2] < last + 1) open[2] = last + 1;
    open[3] = y + 1;
  }
}

uint32_t RenderTextPage(const char* text, int32_t length, int32_t page) {
  LayOutTextPage(PageStagingBuffer, text, length);
  FindPageBoxes(PageStagingBuffer, &PageTextBoxes[page]);
  // Drawn only with nearest filtering, texel for pixel: no mipmaps.
  PageTextures[page] = CreateTexture(PageStagingBuffer, TextPageSize, 0);
  return PageTextures[page];
}
