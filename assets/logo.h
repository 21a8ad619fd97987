// The logo picture: palette indices and the palette they index.
#pragma once

#include <cstdint>

constexpr int32_t LogoWidth = 645;
constexpr int32_t LogoHeight = 295;
constexpr int32_t LogoPaletteSize = 39;
// The palette entry of the picture's background and of its whole border, and
// its colour: red 0, green 10, blue 19, opaque (bytes in memory order red,
// green, blue, alpha, as every palette entry).
constexpr int32_t LogoBackgroundIndex = 8;
constexpr uint32_t LogoBackgroundColour = 0xFF130A00u;

// LogoWidth x LogoHeight palette indices, one byte each, top row first.
// Filled from LogoBands by UnpackAssets (assets/unpack.h) at start.
extern uint8_t LogoPicture[LogoWidth * LogoHeight];

// The picture as the program carries it: in bands of LogoBandRows rows, each
// band column by column (UnpackBands, assets/unpack.h). The drawing's ordered
// dither repeats every four rows and four columns, so each column of a band is
// a four-pixel group that recurs all along the band's flat and graded areas.
constexpr int32_t LogoBandRows = 4;
extern const uint8_t LogoBands[LogoWidth * LogoHeight];

// Opaque colours whose bytes in memory order are red, green, blue, alpha
// (read as a little-endian value: red | green << 8 | blue << 16 | alpha << 24).
// Entry LogoBackgroundIndex is LogoBackgroundColour.
extern const uint32_t LogoPalette[LogoPaletteSize];
