// PNG encoding and decoding over zlib's deflate.
#include "tools/common/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

// Larger pictures than this are refused, so that a damaged header cannot make
// the reader allocate without bound.
constexpr uint32_t MaxDimension = 16384;

const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// ---------------------------------------------------------------------------
// Byte helpers

void PutBE32(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 24));
  out.push_back(static_cast<uint8_t>(value >> 16));
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

uint32_t GetBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBE32(out, static_cast<uint32_t>(crc));
}

uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int p = int(a) + int(b) - int(c);
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

int32_t PngBytesPerPixel(PngFormat format) {
  switch (format) {
    case PngFormat::Rgb: return 3;
    case PngFormat::Rgba: return 4;
    default: return 1;
  }
}

std::vector<uint8_t> EncodePng(const PngImage& image) {
  const int32_t bpp = PngBytesPerPixel(image.format);
  const size_t stride = size_t(image.width) * bpp;

  // Every row is stored with filter 0: the pictures are small or flat, and
  // the output stays simple to check.
  std::vector<uint8_t> raw;
  raw.reserve((stride + 1) * image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);
    const uint8_t* row = image.pixels.data() + stride * y;
    raw.insert(raw.end(), row, row + stride);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);

  std::vector<uint8_t> out(Signature, Signature + 8);
  std::vector<uint8_t> header;
  PutBE32(header, static_cast<uint32_t>(image.width));
  PutBE32(header, static_cast<uint32_t>(image.height));
  static const uint8_t colourTypes[] = {0, 2, 6, 3};
  header.push_back(8);
  header.push_back(colourTypes[static_cast<int>(image.format)]);
  header.push_back(0);
  header.push_back(0);
  header.push_back(0);
  PutChunk(out, "IHDR", header);
  if (image.format == PngFormat::Indexed) {
    std::vector<uint8_t> plte;
    std::vector<uint8_t> trns;
    bool anyTransparent = false;
    for (uint32_t entry : image.palette) {
      plte.push_back(static_cast<uint8_t>(entry));
      plte.push_back(static_cast<uint8_t>(entry >> 8));
      plte.push_back(static_cast<uint8_t>(entry >> 16));
      trns.push_back(static_cast<uint8_t>(entry >> 24));
      anyTransparent |= (entry >> 24) != 255;
    }
    PutChunk(out, "PLTE", plte);
    if (anyTransparent) PutChunk(out, "tRNS", trns);
  }
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::string& path, const PngImage& image, std::string& error) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reading

bool DecodePng(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), Signature, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  uint32_t width = 0, height = 0;
  uint8_t colourType = 0;
  bool haveHeader = false, haveEnd = false;
  std::vector<uint8_t> packed;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> transparency;

  size_t at = 8;
  while (!haveEnd) {
    if (bytes.size() - at < 12) {
      error = "truncated PNG chunk";
      return false;
    }
    const uint32_t length = GetBE32(&bytes[at]);
    if (length > bytes.size() - at - 12) {
      error = "truncated PNG chunk";
      return false;
    }
    const uint8_t* type = &bytes[at + 4];
    const uint8_t* data = &bytes[at + 8];
    const uLong crc = crc32(0L, type, length + 4);
    if (crc != GetBE32(data + length)) {
      error = "PNG chunk checksum mismatch";
      return false;
    }
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length != 13) {
        error = "bad PNG header";
        return false;
      }
      width = GetBE32(data);
      height = GetBE32(data + 4);
      colourType = data[9];
      if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension) {
        error = "PNG size out of range";
        return false;
      }
      if (data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0 ||
          (colourType != 0 && colourType != 2 && colourType != 3 && colourType != 4 &&
           colourType != 6)) {
        error = "unsupported PNG kind (need 8 bits per channel, no interlacing)";
        return false;
      }
      haveHeader = true;
    } else if (!haveHeader) {
      error = "PNG header missing";
      return false;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      if (length % 3 != 0 || length / 3 > 256) {
        error = "bad PNG palette";
        return false;
      }
      for (uint32_t i = 0; i < length / 3; ++i) {
        palette.push_back(uint32_t(data[3 * i]) | uint32_t(data[3 * i + 1]) << 8 |
                          uint32_t(data[3 * i + 2]) << 16 | 0xFF000000u);
      }
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      transparency.assign(data, data + length);
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      packed.insert(packed.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      haveEnd = true;
    }
    at += size_t(length) + 12;
  }

  const uint32_t inChannels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const size_t inStride = size_t(width) * inChannels;
  // Deflate packs at most 1032 bytes into one: a header that claims more
  // rows than the image data could hold is refused before any room is made
  // for them, so a few bytes cannot make the reader claim a gigabyte.
  constexpr size_t MostInflation = 1032;
  if ((inStride + 1) * height > packed.size() * MostInflation + MostInflation) {
    error = "damaged PNG image data";
    return false;
  }
  std::vector<uint8_t> raw((inStride + 1) * height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size()) {
    error = "damaged PNG image data";
    return false;
  }

  // Undo the row filters in place.
  std::vector<uint8_t> plain(inStride * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t filter = raw[(inStride + 1) * y];
    const uint8_t* in = &raw[(inStride + 1) * y + 1];
    uint8_t* out = &plain[inStride * y];
    const uint8_t* up = y > 0 ? out - inStride : nullptr;
    for (size_t i = 0; i < inStride; ++i) {
      const uint8_t a = i >= inChannels ? out[i - inChannels] : 0;
      const uint8_t b = up ? up[i] : 0;
      const uint8_t c = (up && i >= inChannels) ? up[i - inChannels] : 0;
      uint8_t predicted;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = static_cast<uint8_t>((int(a) + int(b)) / 2); break;
        case 4: predicted = Paeth(a, b, c); break;
        default:
          error = "bad PNG row filter";
          return false;
      }
      out[i] = static_cast<uint8_t>(in[i] + predicted);
    }
  }

  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  image.palette.clear();
  if (colourType == 3) {
    if (palette.empty()) {
      error = "PNG palette missing";
      return false;
    }
    for (size_t i = 0; i < transparency.size() && i < palette.size(); ++i) {
      palette[i] = (palette[i] & 0x00FFFFFFu) | uint32_t(transparency[i]) << 24;
    }
    for (uint8_t index : plain) {
      if (index >= palette.size()) {
        error = "PNG pixel outside its palette";
        return false;
      }
    }
    image.format = PngFormat::Indexed;
    image.palette = palette;
    image.pixels = std::move(plain);
  } else if (colourType == 0) {
    image.format = PngFormat::Grey;
    image.pixels = std::move(plain);
  } else if (colourType == 2) {
    image.format = PngFormat::Rgb;
    image.pixels = std::move(plain);
  } else if (colourType == 6) {
    image.format = PngFormat::Rgba;
    image.pixels = std::move(plain);
  } else {
    // Grey with alpha becomes RGBA.
    image.format = PngFormat::Rgba;
    image.pixels.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
      const uint8_t g = plain[2 * i];
      image.pixels[4 * i] = image.pixels[4 * i + 1] = image.pixels[4 * i + 2] = g;
      image.pixels[4 * i + 3] = plain[2 * i + 1];
    }
  }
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
  std::fclose(file);
  if (!DecodePng(bytes, image, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
