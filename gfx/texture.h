// Square RGBA textures from pixel buffers, and the conversion of an 8-bit
// indexed picture into such a buffer.
#pragma once

#include <cstdint>

// Makes a size x size texture from 32-bit pixels whose bytes in memory order
// are red, green, blue, alpha, row 0 at the bottom. Wrap GL_REPEAT; with
// mipmapped != 0 trilinear filtering and mipmaps generated at the upload,
// otherwise nearest filtering. Returns the texture name, 0 on failure.
// Leaves the new texture bound to GL_TEXTURE_2D and GL_TEXTURE_2D disabled.
unsigned CreateTexture(const void* pixels, int size, int mipmapped);

// Replaces the rectangle x0..x1 by y0..y1 (exclusive ends) of a texture with
// RGBA pixels and sets both its filters to `filter`. Leaves the texture
// bound and GL_TEXTURE_2D disabled.
void UpdateTextureRect(int x0, int y0, int x1, int y1, unsigned texture, int filter, const void* pixels);

// Fills destWidth x destHeight pixels with `fill`, then copies a picture of
// copyWidth x sourceHeight palette indices (rows sourcePitch bytes apart, top
// row first) into the top rows of the buffer, bottom row first, so that the
// picture stands upright in the upper-left corner of a GL texture made from
// the buffer. offsetX moves the picture right, offsetY down, in pixels.
// Parts of the picture that would fall outside the buffer are left out.
void BlitIndexedImage(uint32_t* destination, const uint8_t* indices, const uint32_t* palette, int copyWidth,
                      int sourcePitch, int sourceHeight, int destWidth, int destHeight, int offsetX, int offsetY,
                      uint32_t fill);
