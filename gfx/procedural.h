// Procedural texture generators: a normalisation cube map, a normal map from
// a height map, and a tileable noise texture from octaves of 2D gradient
// noise. Sizes they cannot handle are refused with a result of 0.
#pragma once

#include <cstdint>

// A size x size cube map whose texels hold the packed direction toward them
// (RGB bytes, linear filtering, clamped). Returns its name, 0 when size is
// below 1 or memory or a texture name cannot be had. Leaves the cube map
// bound and GL_TEXTURE_CUBE_MAP disabled.
unsigned MakeNormalizationCubeMap(int size);

// The red byte of pixel (column, row) of an RGBA image `width` pixels wide.
void HeightAt(const uint8_t* image, uint8_t* height, int column, int row, int width);

// Writes width x height RGB normals (Sobel gradients of the red channel of
// the RGBA height image, wrapping at the edges, with `z` as the flat part)
// into `out`. Returns 1, or 0 without writing when width or height is
// below 1.
int MakeNormalMap(const uint8_t* image, uint8_t* out, int width, int height, float z);

// Writes size x size RGBA bytes of noise: octaves from startFrequency
// (doubling, stopping before 512) with amplitude halving, heights scaled per
// channel, optionally thresholded to white or black, and black replaced by
// the fill colour. Returns 1, or 0 without writing when size is 0, too large
// to address, not a multiple of an octave's frequency, or the height buffer
// cannot be had.
int MakeNoiseTexture(uint8_t* out, unsigned size, unsigned startFrequency, float amplitude, unsigned octaves,
                     float redScale, float greenScale, float blueScale, float redFill, float greenFill,
                     float blueFill, int threshold);
