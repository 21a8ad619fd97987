// The text pages: each laid out once into the page staging buffer and
// uploaded as a 1024 x 1024 texture without mipmaps.
#pragma once

#include "assets/pages.h"
#include "show/text_layout.h"

#include <cstdint>

// Every texel of a page that is not wholly transparent lies in one of its
// boxes: texel columns x0 ... x1 and rows y0 ... y1 (half-open, row 0 the top
// of the page), each of at most PageBoxRows rows, top to bottom. Beyond them
// the page blends to nothing, so it is drawn only over them.
constexpr int32_t PageBoxRows = 32;
// A box holds at least one row, and two boxes not cut from one run of rows
// lie at least an empty row apart.
constexpr int32_t MostPageBoxes = TextPageSize / 2;
struct PageBoxes {
  int32_t count;
  int32_t box[MostPageBoxes][4];
};
extern PageBoxes PageTextBoxes[PageTextCount];

// Lays out `length` characters of `text` as page `page`, stores the new
// texture name in PageTextures[page] and the page's boxes in
// PageTextBoxes[page]; returns the name (0 when none was made).
uint32_t RenderTextPage(const char* text, int32_t length, int32_t page);

// The boxes of a laid-out page of TextPageSize x TextPageSize words (bytes
// red, green, blue, alpha in memory order, row 0 the top): the runs of rows
// that hold a texel of non-zero alpha, cut into PageBoxRows rows at most,
// each as wide as its rows' such texels reach.
void FindPageBoxes(const uint32_t* pixels, PageBoxes* boxes);
