// What a hostile picture file can make the reader do: a few bytes whose
// header claims a huge picture are refused without the reader making room
// for it. The decoding runs in a child process whose address space is
// limited, so an attempt to claim the room ends the child.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "tools/common/png.h"

namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, static_cast<uint32_t>(crc32(0L, &out[typeAt], static_cast<uInt>(data.size() + 4))));
}

// A file that claims width x height RGBA pixels and holds `rows` bytes of
// image data, compressed.
std::vector<uint8_t> Claiming(uint32_t width, uint32_t height, size_t rows) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, width);
  PutBE32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  AppendChunk(file, "IHDR", header);
  std::vector<uint8_t> raw(rows);
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  AppendChunk(file, "IDAT", packed);
  AppendChunk(file, "IEND", {});
  return file;
}

// Decodes in a child limited to 256 MiB of address space: exits 0 when the
// file is refused, 1 when it decodes, and dies when the reader claims more.
void DecodeWithinLimit(const std::vector<uint8_t>& file) {
  const rlimit limit{256u << 20, 256u << 20};
  setrlimit(RLIMIT_AS, &limit);
  PngImage image;
  std::string error;
  std::exit(DecodePng(file, image, error) ? 1 : 0);
}

TEST(PngLimits, HugeClaimsAreRefusedWithoutClaimingTheRoom) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    uint32_t width, height;
    size_t rows;
  };
  const Case cases[] = {
      {"16384 x 16384 with one row of data", 16384, 16384, 16384 * 4 + 1},
      {"16384 x 8192 with no data", 16384, 8192, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(DecodeWithinLimit(Claiming(c.width, c.height, c.rows)), ::testing::ExitedWithCode(0), "");
  }
  // A small picture with all its data still decodes.
  PngImage image;
  std::string error;
  EXPECT_TRUE(DecodePng(Claiming(64, 32, 32 * (64 * 4 + 1)), image, error)) << error;
  EXPECT_EQ(image.pixels.size(), 64u * 32u * 4u);
}

}  // namespace
