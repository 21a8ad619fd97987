// The tools' PNG reader and writer, over libpng: 8-bit grey, RGB, RGBA and
// palette images, no interlacing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PngFormat { Grey, Rgb, Rgba, Indexed };

struct PngImage {
  int32_t width = 0;
  int32_t height = 0;
  PngFormat format = PngFormat::Rgba;
  // Rows top first, tightly packed: 1, 3, 4 or 1 bytes per pixel by format.
  std::vector<uint8_t> pixels;
  // Indexed images only: the palette, each entry's bytes in memory order red,
  // green, blue, alpha (alpha 255 unless the file gives transparency).
  std::vector<uint32_t> palette;
};

// Bytes per pixel of a format.
int32_t PngBytesPerPixel(PngFormat format);

// Encodes `image` as PNG bytes, or returns no bytes when the image is empty,
// larger than the reader takes, or its pixels or palette do not match its
// size and format. The encoding is deterministic for a given image and
// libpng and zlib versions.
std::vector<uint8_t> EncodePng(const PngImage& image);

// Writes `image` to `path` through a temporary file renamed into place,
// replacing any file of that name (tools/common/output_file.h).
// Returns false and sets `error` on failure.
bool WritePng(const std::string& path, const PngImage& image, std::string& error);

// Decodes PNG bytes. Accepts bit depth 8 in colour types grey, RGB, palette,
// grey with alpha (read as RGBA) and RGBA, without interlacing. Returns false
// and sets `error` for anything else or for damaged data.
bool DecodePng(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error);

// Reads and decodes the file at `path`.
bool ReadPng(const std::string& path, PngImage& image, std::string& error);
