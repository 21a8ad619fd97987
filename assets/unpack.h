// The stored forms of the large tables, and how they are turned back into the
// tables the show and the music read. Each form only reorders bytes or
// replaces them by what a simple rule does not foresee, so that the
// executable's general-purpose compressor finds long repeats and many small
// values; a form is undone once, at start, in well under a millisecond.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Bands: a picture of `width` x `height` one-byte pixels stored in bands of
// `bandRows` rows, top band first; each band column by column, left column
// first, each column's pixels top first. The last band holds whatever rows are
// left (fewer than `bandRows` when the height is not a multiple of it).
// A band as tall as the picture stores it column by column.
//
// Writes `picture` (rows top first, `width` bytes each) from `stored`; both
// hold width * height bytes. Does nothing for a size or band height below 1.
void UnpackBands(uint8_t* picture, const uint8_t* stored, int32_t width, int32_t height, int32_t bandRows);

// ---------------------------------------------------------------------------
// Prediction: signed 8-bit sound stored as the difference (modulo 256)
// between each value and a prediction from the values before it:
//   order 0: 0;  order 1: the previous value;  order 2: twice the previous
//   value minus the one before (a straight line through the last two).
// Values before the first count as 0. A smooth wave leaves small differences;
// noise is best stored as it is (order 0).
constexpr int32_t MaxPredictorOrder = 2;

// Turns `count` differences into the values, in place. Does nothing for an
// order outside 0 ... MaxPredictorOrder.
void UndoPrediction(uint8_t* bytes, int32_t count, int32_t order);

// ---------------------------------------------------------------------------
// The show's pictures: fills LogoPicture (assets/logo.h) and FontBitmap
// (assets/font.h) from their stored forms. The show calls it as it sets up,
// before it reads either; tools and tests that read them call it first too.
// Calling it again rewrites the same bytes.
void UnpackAssets();
