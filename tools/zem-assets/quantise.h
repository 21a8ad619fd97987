// Few-colour pictures for the small icon formats: a deterministic median cut
// over RGBA colours.
#pragma once

#include <cstdint>
#include <vector>

struct QuantisedPicture {
  // Entries whose bytes in memory order are red, green, blue, alpha, as the
  // PNG palettes; at most the number asked for, fewer when the picture has
  // fewer colours.
  std::vector<uint32_t> palette;
  // One palette index a pixel, in the picture's order.
  std::vector<uint8_t> indices;
};

// Picks at most `colours` (1 ... 256) entries for the RGBA pixels (4 bytes
// each, red first) and maps every pixel to its nearest entry. A picture with
// no more colours than that keeps them exactly. The result depends only on
// the pixels.
QuantisedPicture QuantisePicture(const std::vector<uint8_t>& rgba, int32_t colours);
