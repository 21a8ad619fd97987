// The tools' PNG reader and writer.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "tools/common/png.h"

namespace {

// Fills the pixels with (i * 37 + i / 7) % 251 so neighbouring bytes differ and the same arguments
// always give the same picture; e.g. a 37 x 11 RGB sample holds 37 * 11 * 3 = 1221 bytes.
PngImage Sample(PngFormat format, int32_t width, int32_t height) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.format = format;
  const size_t size = size_t(width) * height * PngBytesPerPixel(format);
  for (size_t i = 0; i < size; ++i) image.pixels.push_back(static_cast<uint8_t>((i * 37 + i / 7) % 251));
  if (format == PngFormat::Indexed) {
    // Reducing every byte modulo 5 keeps each index inside the five-entry palette below, since
    // DecodePng refuses indices beyond the palette.
    for (uint8_t& p : image.pixels) p %= 5;
    image.palette = {0xFF000000u, 0xFF0000FFu, 0x8000FF00u, 0xFFFF0000u, 0x00FFFFFFu};
  }
  return image;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Fixes the checksum of the chunk whose data starts `at` bytes after its
// type, so that a test can damage the data behind it on purpose.
void Rechecksum(std::vector<uint8_t>& png, size_t chunkStart) {
  // chunkStart is the offset of the chunk's four-byte big-endian length; the CRC covers the type
  // and data (length + 4 bytes from chunkStart + 4) and is written big-endian right after the
  // data. For IHDR at 8: length 13, CRC over bytes 12 to 28, written at 29 to 32.
  const uint32_t length = uint32_t(png[chunkStart]) << 24 | png[chunkStart + 1] << 16 | png[chunkStart + 2] << 8 |
                          png[chunkStart + 3];
  const uLong crc = crc32(0, png.data() + chunkStart + 4, length + 4);
  for (int i = 0; i < 4; ++i) png[chunkStart + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

}  // namespace

// A width of 37 makes rows whose byte counts are not multiples of four in any format; for the
// three formats without a palette, both palettes are empty and still compared.
TEST(Png, EveryFormatRoundTrips) {
  for (PngFormat format : {PngFormat::Grey, PngFormat::Rgb, PngFormat::Rgba, PngFormat::Indexed}) {
    const PngImage image = Sample(format, 37, 11);
    PngImage back;
    std::string error;
    ASSERT_TRUE(DecodePng(EncodePng(image), back, error)) << error;
    EXPECT_EQ(back.format, format);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(back.palette, image.palette);
  }
}

TEST(Png, ReadsEveryRowFilter) {
  // An RGB picture of five rows, each stored with a different filter, as
  // other programs write them.
  const int32_t width = 6, height = 5, bpp = 3, stride = width * bpp;
  // The encoder's own output supplies the header and end chunks; only the image data is replaced
  // with hand-filtered rows.
  PngImage image = Sample(PngFormat::Rgb, width, height);
  std::vector<uint8_t> raw;
  for (int32_t y = 0; y < height; ++y) {
    // Filter type equals the row index, so rows 0 to 4 use None, Sub, Up, Average and Paeth in
    // turn.
    const uint8_t filter = static_cast<uint8_t>(y);
    raw.push_back(filter);
    for (int32_t i = 0; i < stride; ++i) {
      // a is the byte one pixel to the left, b the byte above and c the byte above-left, each zero
      // outside the picture, as the PNG filters define them.
      const int a = i >= bpp ? image.pixels[y * stride + i - bpp] : 0;
      const int b = y > 0 ? image.pixels[(y - 1) * stride + i] : 0;
      const int c = (y > 0 && i >= bpp) ? image.pixels[(y - 1) * stride + i - bpp] : 0;
      const int p = a + b - c;
      const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      // Paeth predicts with whichever neighbour lies nearest a + b - c, ties going to a, then b,
      // then c.
      const int paeth = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
      // The stored byte is the actual byte minus the prediction, wrapped to eight bits: a byte of
      // 10 predicted as 200 is stored as 66.
      raw.push_back(static_cast<uint8_t>(image.pixels[y * stride + i] - predicted[filter]));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);

  // Swap the encoder's image data for the filtered one.
  std::vector<uint8_t> png = EncodePng(image);
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, CRC 4), so the
  // next chunk starts at 33.
  const size_t idat = 8 + 25;
  std::vector<uint8_t> chunk;
  PutBE32(chunk, static_cast<uint32_t>(packed.size()));
  chunk.insert(chunk.end(), {'I', 'D', 'A', 'T'});
  chunk.insert(chunk.end(), packed.begin(), packed.end());
  // A zero CRC holds the place until Rechecksum fills in the real one once the chunk sits in the
  // file.
  PutBE32(chunk, 0);
  // The last 12 bytes are the empty IEND chunk; they are copied before the resize drops them and
  // appended after the new data chunk.
  const std::vector<uint8_t> end(png.end() - 12, png.end());
  png.resize(idat);
  png.insert(png.end(), chunk.begin(), chunk.end());
  Rechecksum(png, idat);
  png.insert(png.end(), end.begin(), end.end());

  PngImage back;
  std::string error;
  ASSERT_TRUE(DecodePng(png, back, error)) << error;
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(Png, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = EncodePng(Sample(PngFormat::Indexed, 8, 8));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "not a PNG"});
  // Forty bytes keep the signature and IHDR (33 bytes) and cut the next chunk seven bytes in.
  cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 40), "truncated"});
  std::vector<uint8_t> flipped = good;
  // Byte 20 is the top byte of the height (IHDR data spans 16 to 28); with no Rechecksum, the
  // stored CRC no longer matches.
  flipped[20] ^= 1;  // a byte of the header, under its checksum
  cases.push_back({"checksum", flipped, "checksum"});
  std::vector<uint8_t> huge = good;
  // Byte 16 is the width's top byte, so the width becomes at least 0x7F000000; the other damaged
  // cases get a fixed checksum so that only the check under test can refuse them.
  huge[16] = 0x7F;  // width of about two thousand million
  Rechecksum(huge, 8);
  cases.push_back({"size", huge, "size out of range"});
  std::vector<uint8_t> deep = good;
  // Byte 24 is IHDR's bit-depth field.
  deep[24] = 16;  // sixteen bits per channel
  Rechecksum(deep, 8);
  cases.push_back({"depth", deep, "unsupported"});
  std::vector<uint8_t> tall = good;
  // Byte 23 is the height's low byte: 8 becomes 9 while the compressed data still holds eight
  // rows.
  tall[23] = 9;  // one row more than the data holds
  Rechecksum(tall, 8);
  cases.push_back({"rows", tall, "damaged"});
  for (const Case& c : cases) {
    PngImage image;
    std::string error;
    EXPECT_FALSE(DecodePng(c.bytes, image, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Png, PixelsBeyondThePaletteAreRefused) {
  PngImage image = Sample(PngFormat::Indexed, 4, 4);
  // EncodePng must still write this picture, or the decoder would fail with a different message;
  // only DecodePng is expected to refuse the index.
  image.pixels[5] = 9;  // the palette has five entries
  PngImage back;
  std::string error;
  EXPECT_FALSE(DecodePng(EncodePng(image), back, error));
  EXPECT_NE(error.find("outside its palette"), std::string::npos) << error;
}

// Each case must leave EncodePng empty-handed and make WritePng fail with "cannot encode" without
// creating the file.
TEST(Png, InconsistentPicturesAreNotWritten) {
  struct Case {
    const char* name;
    PngImage image;
  };
  std::vector<Case> cases;
  PngImage empty = Sample(PngFormat::Rgb, 0, 0);
  cases.push_back({"empty", empty});
  PngImage short_ = Sample(PngFormat::Rgba, 5, 5);
  short_.pixels.pop_back();
  cases.push_back({"pixels short of the size", short_});
  PngImage noPalette = Sample(PngFormat::Indexed, 4, 4);
  noPalette.palette.clear();
  cases.push_back({"indexed without palette", noPalette});
  PngImage bigPalette = Sample(PngFormat::Indexed, 4, 4);
  // Growing the palette to 257 entries pads it with 0xFF000000 values.
  bigPalette.palette.resize(257, 0xFF000000u);
  cases.push_back({"palette over 256 entries", bigPalette});
  PngImage wide = Sample(PngFormat::Grey, 1, 1);
  wide.width = 100000;
  cases.push_back({"wider than the reader takes", wide});

  const std::string path = testing::TempDir() + "zem_png_inconsistent.png";
  for (const Case& c : cases) {
    EXPECT_TRUE(EncodePng(c.image).empty()) << c.name;
    // Removing the file first means the fopen check below sees only what this case's WritePng
    // left.
    std::remove(path.c_str());
    std::string error;
    EXPECT_FALSE(WritePng(path, c.image, error)) << c.name;
    EXPECT_NE(error.find("cannot encode"), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << c.name << ": a file was left behind";
  }
}
