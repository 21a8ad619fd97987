// Text pages: CPU layout into the staging buffer, then one upload each.
#include "show/text_pages.h"

#include "gfx/texture.h"
#include "show/show_state.h"
#include "show/text_layout.h"

uint32_t RenderTextPage(const char* text, int32_t length, int32_t page) {
  LayOutTextPage(PageStagingBuffer, text, length);
  // Drawn only with nearest filtering, texel for pixel: no mipmaps.
  PageTextures[page] = CreateTexture(PageStagingBuffer, TextPageSize, 0);
  return PageTextures[page];
}
