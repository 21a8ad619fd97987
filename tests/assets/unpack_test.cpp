// The stored forms of the large tables: the two rules on small hand-made
// cases, then that what the program rebuilds at start is, byte for byte, the
// logo, font and module the show and the music were made with.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/font.h"
#include "assets/logo.h"
#include "assets/music/module_data.h"
#include "assets/unpack.h"

namespace {

// ---------------------------------------------------------------------------
// Bands

TEST(UnpackBands, PutsEachBandsColumnsBackIntoRows) {
  // A 3 x 3 picture whose pixel values spell their place: 0x(row)(column).
  const std::vector<uint8_t> rows = {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22};
  struct Case {
    int32_t bandRows;
    std::vector<uint8_t> stored;
  } cases[] = {
      // One row a band: the rows as they are.
      {1, rows},
      // Two rows, then the one left over.
      {2, {0x00, 0x10, 0x01, 0x11, 0x02, 0x12, 0x20, 0x21, 0x22}},
      // As tall as the picture, or taller: column by column.
      {3, {0x00, 0x10, 0x20, 0x01, 0x11, 0x21, 0x02, 0x12, 0x22}},
      {8, {0x00, 0x10, 0x20, 0x01, 0x11, 0x21, 0x02, 0x12, 0x22}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> picture(rows.size(), 0xEE);
    UnpackBands(picture.data(), c.stored.data(), 3, 3, c.bandRows);
    EXPECT_EQ(picture, rows) << "bands of " << c.bandRows << " rows";
  }
}

TEST(UnpackBands, WritesNothingForAnEmptyPictureOrBand) {
  const uint8_t stored[4] = {1, 2, 3, 4};
  struct Case {
    int32_t width, height, bandRows;
  } cases[] = {{0, 2, 1}, {2, 0, 1}, {2, 2, 0}, {-1, 2, 1}, {2, 2, -4}};
  for (const Case& c : cases) {
    uint8_t picture[4] = {9, 9, 9, 9};
    UnpackBands(picture, stored, c.width, c.height, c.bandRows);
    for (uint8_t v : picture) EXPECT_EQ(v, 9) << c.width << " x " << c.height << ", bands of " << c.bandRows;
  }
}

// ---------------------------------------------------------------------------
// Prediction

TEST(UndoPrediction, RebuildsTheValuesFromTheirDifferences) {
  struct Case {
    const char* what;
    int32_t order;
    std::vector<int> differences;
    std::vector<int> values;  // signed bytes
  } cases[] = {
      {"order 0 keeps the bytes", 0, {5, -3, 127, -128}, {5, -3, 127, -128}},
      {"order 1 adds up a ramp", 1, {1, 1, 1, -4}, {1, 2, 3, -1}},
      {"order 2 continues a straight line", 2, {10, 0, 0, 0}, {10, 20, 30, 40}},
      {"order 2 bends where a difference says so", 2, {0, 5, 0, -10, 0}, {0, 5, 10, 5, 0}},
      {"sums wrap round modulo 256", 1, {127, 1, 1}, {127, -128, -127}},
      {"a prediction beyond the range still lands on the value", 2, {100, -80, -13}, {100, 120, 127}},
      {"an order out of range leaves the bytes", 3, {1, 1, 1}, {1, 1, 1}},
      {"a negative order leaves the bytes", -1, {1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    for (int d : c.differences) bytes.push_back(static_cast<uint8_t>(d));
    UndoPrediction(bytes.data(), static_cast<int32_t>(bytes.size()), c.order);
    std::vector<int> values;
    for (uint8_t b : bytes) values.push_back(static_cast<int8_t>(b));
    EXPECT_EQ(values, c.values) << c.what;
  }
}

// ---------------------------------------------------------------------------
// The tables as the program rebuilds them

// FNV-1a, 64 bits.
uint64_t Fingerprint(const uint8_t* bytes, size_t count) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

TEST(UnpackedTables, AreTheLogoFontAndModuleTheShowWasMadeWith) {
  UnpackAssets();
  UnpackZemModule();
  // The fingerprints of the tables as the show and the music were composed
  // and their reference frames and sample hashes taken, when the program still
  // carried them as they are read.
  struct Table {
    const char* name;
    const uint8_t* bytes;
    size_t size, expectedSize;
    uint64_t expected;
  } tables[] = {
      {"LogoPicture", LogoPicture, sizeof LogoPicture, 190275, 0x6a17d53d23d76860ull},
      {"FontBitmap", FontBitmap, sizeof FontBitmap, 16926, 0xb88eb0823d7a4872ull},
      {"ZemModule", ZemModule, ZemModuleSize, 19290, 0xd326f9e9608b7c45ull},
  };
  for (const Table& t : tables) {
    ASSERT_EQ(t.size, t.expectedSize) << t.name;
    EXPECT_EQ(Fingerprint(t.bytes, t.size), t.expected) << t.name << " is not the table the show was made with";
  }
  // A second start rebuilds nothing differently.
  UnpackAssets();
  UnpackZemModule();
  for (const Table& t : tables) EXPECT_EQ(Fingerprint(t.bytes, t.size), t.expected) << t.name << ", again";
}

}  // namespace
