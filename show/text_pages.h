// The text pages: each laid out once into the page staging buffer and
// uploaded as a 1024 x 1024 texture without mipmaps.
#pragma once

#include <cstdint>

// Lays out `length` characters of `text` as page `page` and stores the new
// texture name in PageTextures[page]; returns it (0 when none was made).
uint32_t RenderTextPage(const char* text, int32_t length, int32_t page);
