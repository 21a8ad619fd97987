// Text-page layout on the CPU.
#include "show/text_layout.h"

#include <cstring>

namespace {

// The text being laid out, upper-cased in place.
char PageWorkCopy[PageWorkCopySize];

constexpr int32_t AlignCentre = 0;
constexpr int32_t AlignLeft = 1;
constexpr int32_t AlignRight = 2;
constexpr int32_t AlignJustify = 3;
// Margin left free at both sides for left, right and justified lines.
constexpr int32_t PageMargin = 10;
constexpr int32_t LineHeight = 32;

// Copies one glyph with its top-left corner at (x, y); columns and rows
// outside the page are skipped. Returns the pen position after the glyph.
int32_t DrawGlyph(uint32_t* pixels, const GlyphEntry& glyph, int32_t x, int32_t y) {
  for (int32_t k = 0; k < glyph.glyphWidth; ++k, ++x) {
    if (x < 0 || x >= TextPageSize) continue;
    for (int32_t r = 0; r < FontBitmapHeight; ++r) {
      const int32_t row = y + r;
      if (row < 0 || row >= TextPageSize) continue;
      const uint8_t index = FontBitmap[r * FontBitmapWidth + glyph.bitmapX + k];
      pixels[row * TextPageSize + x] = FontPalette[index];
    }
  }
  return x;
}

// Counts the lines of the first `length` characters of the work copy and
// upper-cases them. Line feeds at the very end do not count.
int32_t CountLinesAndUpperCase(int32_t length) {
  int32_t lines = 0;
  for (int32_t i = 0; i < length; ++i) {
    char& c = PageWorkCopy[i];
    if (c == '\r') continue;
    if (c == '\n') {
      ++lines;
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    }
  }
  if (length == 0) return lines;
  if (PageWorkCopy[length - 1] != '\n') ++lines;
  for (int32_t i = length - 1; i >= 0; --i) {
    const char c = PageWorkCopy[i];
    if (c != '\r' && c != '\n') break;
    if (c == '\n') --lines;
  }
  return lines;
}

}  // namespace

const GlyphEntry& GlyphFor(char character) {
  for (int32_t i = 0; i < GlyphCount; ++i) {
    if (static_cast<int8_t>(GlyphTable[i].character & 0xFF) == static_cast<int8_t>(character)) {
      return GlyphTable[i];
    }
  }
  return GlyphTable[SpaceGlyphIndex];
}

void LayOutTextPage(uint32_t* pixels, const char* text, int32_t length) {
  std::memset(pixels, 0, sizeof(uint32_t) * TextPageSize * TextPageSize);

  // Copy, cutting texts that would not fit the work copy.
  int32_t copied = 0;
  while (copied < PageWorkCopySize - 1 && text[copied] != '\0') {
    PageWorkCopy[copied] = text[copied];
    ++copied;
  }
  PageWorkCopy[copied] = '\0';
  if (length > copied) length = copied;
  if (length < 0) length = 0;

  const int32_t lines = CountLinesAndUpperCase(length);
  int32_t y = (TextPageSize - LineHeight * lines) / 2;

  int32_t p = 0;
  while (PageWorkCopy[p] != '\0') {
    // Leading spaces and the optional alignment code.
    while (PageWorkCopy[p] == ' ') ++p;
    int32_t code = AlignCentre;
    if (PageWorkCopy[p] == '\\') {
      ++p;
      // A backslash at the very end names no code; the NUL is not skipped.
      if (PageWorkCopy[p] != '\0') {
        code = PageWorkCopy[p] - '0';
        ++p;
      }
      while (PageWorkCopy[p] == ' ') ++p;
    }

    int32_t end = p;
    while (PageWorkCopy[end] != '\0' && PageWorkCopy[end] != '\n') ++end;

    // Measure; under justification the spaces are gaps to be stretched.
    int32_t width = 0;
    int32_t gaps = 0;
    for (int32_t i = p; i < end; ++i) {
      const char c = PageWorkCopy[i];
      if (c == '\r') continue;
      if (code == AlignJustify && c == ' ') {
        ++gaps;
      } else {
        width += GlyphFor(c).glyphWidth + 1;
      }
    }

    int32_t x;
    int32_t step = 0;
    int32_t extra = 0;
    switch (code) {
      case AlignLeft:
        x = PageMargin;
        break;
      case AlignRight:
        x = TextPageSize - PageMargin - width;
        break;
      case AlignJustify:
        x = PageMargin;
        if (gaps > 0) {
          step = (TextPageSize - 2 * PageMargin - width) / gaps;
          extra = (TextPageSize - 2 * PageMargin - width) % gaps;
        }
        break;
      default:
        x = (TextPageSize - width) / 2;
        break;
    }

    for (int32_t i = p; i < end; ++i) {
      const char c = PageWorkCopy[i];
      if (c == '\r') continue;
      if (code == AlignJustify && c == ' ') {
        // The first `extra` gaps from the left are one pixel wider.
        x += step;
        if (extra != 0) {
          x += 1;
          extra -= 1;
        }
        continue;
      }
      x = DrawGlyph(pixels, GlyphFor(c), x, y) + 1;
    }

    y += LineHeight;
    if (PageWorkCopy[end] == '\0') break;
    p = end + 1;
  }
}
