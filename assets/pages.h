// The three text pages: presentation, greetings, credits.
#pragma once

#include <cstdint>

constexpr int32_t PageTextCount = 3;

// NUL-terminated texts, lines separated by a single line feed, no final line
// feed; every character, once upper-cased, has a glyph in GlyphTable.
extern const char* const PageTexts[PageTextCount];

// The number of characters of each text before its NUL.
extern const int32_t PageTextLengths[PageTextCount];
