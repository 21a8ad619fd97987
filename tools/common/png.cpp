// PNG encoding and decoding through libpng. libpng reports an error by a long
// jump back to the setjmp of the call that met it, so every function that
// sets one keeps its state in plain records outside it, never in objects with
// destructors that the jump would skip.
#include "tools/common/png.h"

#include "tools/common/output_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Larger pictures than this are refused, so that a hostile header cannot make
// the reader allocate more than 256 MiB of pixels.
constexpr uint32_t MaxDimension = 8192;
// Ancillary chunks (text, profiles) are skipped beyond this size.
constexpr png_alloc_size_t MaxChunkBytes = 8u << 20;

const char UnsupportedKind[] = "unsupported PNG kind (need 8 bits per channel, no interlacing)";

// libpng's first error and first warning, kept for the one-line message.
struct PngMessages {
  char error[160];
  char warning[160];
};

void KeepMessage(char (&into)[160], png_const_charp message) {
  std::snprintf(into, sizeof into, "%s", message ? message : "unknown libpng error");
}

void OnPngError(png_structp png, png_const_charp message) {
  PngMessages* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
  KeepMessage(messages->error, message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp png, png_const_charp message) {
  PngMessages* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
  if (!messages->warning[0]) KeepMessage(messages->warning, message);
}

// ---------------------------------------------------------------------------
// Writing

struct PngSink {
  PngMessages messages;
  std::vector<uint8_t>* bytes;
};

void AppendBytes(png_structp png, png_bytep data, size_t count) {
  PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes->insert(sink->bytes->end(), data, data + count);
}

void FlushNothing(png_structp) {}

// Whether the record describes an image EncodePng can write.
bool Encodable(const PngImage& image) {
  if (image.width < 1 || image.height < 1 || uint32_t(image.width) > MaxDimension ||
      uint32_t(image.height) > MaxDimension)
    return false;
  const size_t size = size_t(image.width) * size_t(image.height) * size_t(PngBytesPerPixel(image.format));
  if (image.pixels.size() != size) return false;
  return image.format != PngFormat::Indexed || (!image.palette.empty() && image.palette.size() <= 256);
}

// The settings give the bytes the tools have always written: every row stored
// with filter 0 (the pictures are small or flat), zlib level 9 with its
// default window, memory and strategy, the whole image data in one IDAT
// chunk, and no chunks beyond IHDR, PLTE, tRNS (only when some palette entry
// is not opaque), IDAT and IEND.
int EncodeWithin(png_structp png, png_infop info, PngSink* sink, const PngImage* image, const png_color* palette,
                 const png_byte* alpha, int transparentEntries, size_t stride) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_set_write_fn(png, sink, AppendBytes, FlushNothing);
  // Pixels are written as given, even an index past the palette: the reader
  // is the one that refuses them.
  png_set_check_for_invalid_index(png, 0);
  static const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA,
                                    PNG_COLOR_TYPE_PALETTE};
  png_set_IHDR(png, info, uint32_t(image->width), uint32_t(image->height), 8,
               colourTypes[static_cast<int>(image->format)], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (image->format == PngFormat::Indexed) {
    const int entries = static_cast<int>(image->palette.size());
    png_set_PLTE(png, info, palette, entries);
    if (transparentEntries) png_set_tRNS(png, info, alpha, entries, nullptr);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_COMPRESSION);
  png_set_compression_mem_level(png, 8);
  png_set_compression_window_bits(png, 15);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_compression_buffer_size(png, compressBound(static_cast<uLong>((stride + 1) * size_t(image->height))) + 64);
  png_write_info(png, info);
  for (int32_t y = 0; y < image->height; ++y)
    png_write_row(png, image->pixels.data() + stride * size_t(y));
  png_write_end(png, nullptr);
  return 1;
}

// ---------------------------------------------------------------------------
// Reading

struct PngSource {
  PngMessages messages;
  const uint8_t* bytes;
  size_t size;
  size_t at;
  int unsupported;   // the header names a kind this reader does not take
  int readingRows;   // the failure came while reading the image data
};

void TakeBytes(png_structp png, png_bytep out, size_t count) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->size - source->at < count) png_error(png, "truncated PNG chunk");
  std::memcpy(out, source->bytes + source->at, count);
  source->at += count;
}

int DecodeWithin(png_structp png, png_infop info, PngSource* source, PngImage* image) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_set_read_fn(png, source, TakeBytes);
  png_set_user_limits(png, MaxDimension, MaxDimension);
  png_set_chunk_malloc_max(png, MaxChunkBytes);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  if (depth != 8 || interlace != PNG_INTERLACE_NONE) {
    source->unsupported = 1;
    return 0;
  }
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: image->format = PngFormat::Grey; break;
    case PNG_COLOR_TYPE_RGB: image->format = PngFormat::Rgb; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: image->format = PngFormat::Rgba; break;
    case PNG_COLOR_TYPE_PALETTE: image->format = PngFormat::Indexed; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      // Grey with alpha becomes RGBA.
      png_set_gray_to_rgb(png);
      image->format = PngFormat::Rgba;
      break;
    default: source->unsupported = 1; return 0;
  }
  png_read_update_info(png, info);

  image->width = static_cast<int32_t>(width);
  image->height = static_cast<int32_t>(height);
  image->palette.clear();
  if (image->format == PngFormat::Indexed) {
    png_colorp entries = nullptr;
    int entryCount = 0;
    if (png_get_PLTE(png, info, &entries, &entryCount) == 0 || entryCount < 1) png_error(png, "PNG palette missing");
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
    for (int i = 0; i < entryCount; ++i) {
      const uint32_t opacity = i < alphaCount ? alpha[i] : 255;
      image->palette.push_back(uint32_t(entries[i].red) | uint32_t(entries[i].green) << 8 |
                               uint32_t(entries[i].blue) << 16 | opacity << 24);
    }
  }

  const size_t stride = size_t(width) * size_t(PngBytesPerPixel(image->format));
  if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected PNG row size");
  image->pixels.assign(stride * height, 0);
  source->readingRows = 1;
  for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, image->pixels.data() + stride * y, nullptr);
  png_read_end(png, nullptr);
  source->readingRows = 0;
  return 1;
}

// One line for what went wrong, in the reader's own words where it has them.
std::string DescribeFailure(const PngSource& source) {
  if (source.unsupported) return UnsupportedKind;
  const std::string error = source.messages.error;
  const std::string warning = source.messages.warning;
  if (error.find("CRC error") != std::string::npos) return "PNG chunk checksum mismatch";
  if (error.find("palette index") != std::string::npos) return "PNG pixel outside its palette";
  // libpng names the fault of a bad header in a warning, then fails.
  if (error == "Invalid IHDR data") {
    if (warning.find("width") != std::string::npos || warning.find("height") != std::string::npos)
      return "PNG size out of range";
    return UnsupportedKind;
  }
  if (error.rfind("truncated", 0) == 0 || error.rfind("PNG palette", 0) == 0) return error;
  return (source.readingRows ? "damaged PNG image data: " : "damaged PNG file: ") + error;
}

}  // namespace

int32_t PngBytesPerPixel(PngFormat format) {
  switch (format) {
    case PngFormat::Rgb: return 3;
    case PngFormat::Rgba: return 4;
    default: return 1;
  }
}

std::vector<uint8_t> EncodePng(const PngImage& image) {
  std::vector<uint8_t> bytes;
  if (!Encodable(image)) return bytes;

  png_color palette[256];
  png_byte alpha[256];
  int transparentEntries = 0;
  for (size_t i = 0; i < image.palette.size() && i < 256; ++i) {
    const uint32_t entry = image.palette[i];
    palette[i].red = static_cast<png_byte>(entry);
    palette[i].green = static_cast<png_byte>(entry >> 8);
    palette[i].blue = static_cast<png_byte>(entry >> 16);
    alpha[i] = static_cast<png_byte>(entry >> 24);
    transparentEntries += alpha[i] != 255;
  }

  PngSink sink{};
  sink.bytes = &bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink.messages, OnPngError, OnPngWarning);
  if (!png) return bytes;
  png_infop info = png_create_info_struct(png);
  const size_t stride = size_t(image.width) * size_t(PngBytesPerPixel(image.format));
  const bool started = info != nullptr;
  const int ok = started && EncodeWithin(png, info, &sink, &image, palette, alpha, transparentEntries, stride);
  png_destroy_write_struct(&png, started ? &info : nullptr);
  if (!ok) bytes.clear();
  return bytes;
}

bool WritePng(const std::string& path, const PngImage& image, std::string& error) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) {
    error = "cannot encode " + path + " (empty, oversized or inconsistent picture)";
    return false;
  }
  error = WriteOutputFile(path, bytes.data(), bytes.size(), true);
  return error.empty();
}

bool DecodePng(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngSource source{};
  source.bytes = bytes.data();
  source.size = bytes.size();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source.messages, OnPngError, OnPngWarning);
  if (!png) {
    error = "cannot start the PNG reader";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  PngImage decoded;
  const bool started = info != nullptr;
  const int ok = started && DecodeWithin(png, info, &source, &decoded);
  png_destroy_read_struct(&png, started ? &info : nullptr, nullptr);
  if (!ok) {
    error = started ? DescribeFailure(source) : "cannot start the PNG reader";
    return false;
  }
  if (decoded.format == PngFormat::Indexed) {
    for (uint8_t index : decoded.pixels) {
      if (index >= decoded.palette.size()) {
        error = "PNG pixel outside its palette";
        return false;
      }
    }
  }
  image = std::move(decoded);
  return true;
}

bool ReadPng(const std::string& path, PngImage& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = "cannot read " + path;
    return false;
  }
  if (!DecodePng(bytes, image, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
