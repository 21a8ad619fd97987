// The CPU side of the toolkit: the indexed-picture conversion, the normal
// map and the noise tables and texture.
#include "gfx/noise.h"
#include "gfx/procedural.h"
#include "gfx/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// BlitIndexedImage
// ---------------------------------------------------------------------------

// A 4 x 3 picture with a fifth, padding byte per row that must never show.
const uint8_t Picture[3 * 5] = {
    0, 1, 2, 3, 9,  // top row
    4, 5, 6, 7, 9,
    8, 0, 1, 2, 9,  // bottom row
};
// Palette entry i is the letter 'A' + i; entry 9 is '!'.
const uint32_t Palette[10] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', '!'};
const uint32_t Fill = '.';

// The buffer as text, the texture's top row (last in memory) first.
std::vector<std::string> AsShown(const std::vector<uint32_t>& buffer, int width, int height) {
  std::vector<std::string> rows;
  for (int row = height - 1; row >= 0; --row) {
    std::string line;
    for (int x = 0; x < width; ++x) line += static_cast<char>(buffer[row * width + x]);
    rows.push_back(line);
  }
  return rows;
}

TEST(BlitIndexedImage, PictureStandsUprightInTheUpperLeftCornerOfFill) {
  struct Case {
    const char* what;
    int offsetX, offsetY;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"no offset", 0, 0, {"ABCD..", "EFGH..", "IABC..", "......", "......"}},
      {"moved right", 2, 0, {"..ABCD", "..EFGH", "..IABC", "......", "......"}},
      {"moved down", 0, 1, {"......", "ABCD..", "EFGH..", "IABC..", "......"}},
      {"clipped at the right and bottom", 4, 3, {"......", "......", "......", "....AB", "....EF"}},
  };
  for (const Case& c : cases) {
    // One guard pixel each side catches a write outside the buffer.
    std::vector<uint32_t> buffer(6 * 5 + 2, '#');
    BlitIndexedImage(buffer.data() + 1, Picture, Palette, 4, 5, 3, 6, 5, c.offsetX, c.offsetY, Fill);
    EXPECT_EQ(buffer.front(), static_cast<uint32_t>('#')) << c.what;
    EXPECT_EQ(buffer.back(), static_cast<uint32_t>('#')) << c.what;
    std::vector<uint32_t> inside(buffer.begin() + 1, buffer.end() - 1);
    EXPECT_EQ(AsShown(inside, 6, 5), c.shown) << c.what;
  }
}

TEST(BlitIndexedImage, PictureAsLargeAsTheBufferCoversEveryPixel) {
  std::vector<uint32_t> buffer(4 * 3, '#');
  BlitIndexedImage(buffer.data(), Picture, Palette, 4, 5, 3, 4, 3, 0, 0, Fill);
  EXPECT_EQ(AsShown(buffer, 4, 3), (std::vector<std::string>{"ABCD", "EFGH", "IABC"}));
}

// ---------------------------------------------------------------------------
// MakeNormalMap
// ---------------------------------------------------------------------------

// An RGBA height image whose red bytes are the given heights; the other
// channels hold noise that must be ignored.
std::vector<uint8_t> HeightImage(const std::vector<uint8_t>& heights) {
  std::vector<uint8_t> image;
  for (size_t i = 0; i < heights.size(); ++i) {
    image.push_back(heights[i]);
    image.push_back(static_cast<uint8_t>(i * 37));
    image.push_back(static_cast<uint8_t>(i * 91));
    image.push_back(static_cast<uint8_t>(i * 13));
  }
  return image;
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb NormalAt(const std::vector<uint8_t>& map, int column, int row, int width) {
  const uint8_t* p = &map[(row * width + column) * 3];
  return {p[0], p[1], p[2]};
}

TEST(MakeNormalMap, FlatImagePointsStraightUp) {
  const auto image = HeightImage(std::vector<uint8_t>(5 * 3, 200));
  std::vector<uint8_t> map(5 * 3 * 3, 0);
  ASSERT_EQ(MakeNormalMap(image.data(), map.data(), 5, 3, 1.0f), 1);
  for (int k = 0; k < 5 * 3; ++k) EXPECT_EQ(NormalAt(map, k % 5, k / 5, 5), (Rgb{127, 127, 255})) << k;
}

TEST(MakeNormalMap, SlopeTiltsTheNormalAgainstIt) {
  // Heights rise by 32 per column: gx = 8 x 32 / 255, so the normal leans
  // toward -x by about 45 degrees.
  std::vector<uint8_t> heights;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 6; ++column) heights.push_back(static_cast<uint8_t>(column * 32));
  const auto image = HeightImage(heights);
  std::vector<uint8_t> map(6 * 4 * 3, 0);
  ASSERT_EQ(MakeNormalMap(image.data(), map.data(), 6, 4, 1.0f), 1);
  // Interior columns only: the edges wrap onto the far side of the ramp.
  for (int column = 1; column <= 4; ++column)
    for (int row = 0; row < 4; ++row) EXPECT_EQ(NormalAt(map, column, row, 6), (Rgb{37, 127, 217})) << column;
}

TEST(MakeNormalMap, NeighboursWrapAroundTheEdges) {
  // One raised pixel in the corner of a 4 x 4 image; its wrapped neighbours
  // on the far edges lean away from it like the near ones.
  std::vector<uint8_t> heights(16, 0);
  heights[0] = 255;
  const auto image = HeightImage(heights);
  std::vector<uint8_t> map(16 * 3, 0);
  ASSERT_EQ(MakeNormalMap(image.data(), map.data(), 4, 4, 1.0f), 1);
  EXPECT_GT(NormalAt(map, 1, 0, 4).r, 127);  // right of the bump: leans +x
  EXPECT_LT(NormalAt(map, 3, 0, 4).r, 127);  // wrapped left of it: leans -x
  EXPECT_LT(NormalAt(map, 0, 1, 4).g, 127);
  EXPECT_GT(NormalAt(map, 0, 3, 4).g, 127);
  EXPECT_EQ(NormalAt(map, 2, 2, 4), (Rgb{127, 127, 255}));  // untouched by it
}

TEST(MakeNormalMap, RefusesEmptySizesWithoutWriting) {
  const auto image = HeightImage(std::vector<uint8_t>(4, 0));
  std::vector<uint8_t> map(12, 0xAB);
  EXPECT_EQ(MakeNormalMap(image.data(), map.data(), 0, 4, 1.0f), 0);
  EXPECT_EQ(MakeNormalMap(image.data(), map.data(), 4, 0, 1.0f), 0);
  EXPECT_EQ(MakeNormalMap(image.data(), map.data(), -2, 2, 1.0f), 0);
  for (uint8_t byte : map) EXPECT_EQ(byte, 0xAB);
}

// ---------------------------------------------------------------------------
// Noise tables and Noise2
// ---------------------------------------------------------------------------

struct Tables {
  std::vector<int> permutation;
  std::vector<float> gradients;
};

Tables Snapshot() {
  Tables t;
  t.permutation.assign(NoisePermutation, NoisePermutation + NoiseTableLength);
  t.gradients.assign(&NoiseGradients2[0][0], &NoiseGradients2[0][0] + 2 * NoiseTableLength);
  return t;
}

TEST(NoiseTables, AreTheSameOnEveryCall) {
  for (int size : {1, 16, 256, 512}) {
    ASSERT_EQ(SetNoiseSize(size), 1);
    InitNoiseTables();
    const Tables first = Snapshot();
    // Disturb the generator and the tables between the calls.
    std::srand(12345);
    for (int i = 0; i < 100; ++i) (void)std::rand();
    NoisePermutation[0] = -7;
    InitNoiseTables();
    const Tables second = Snapshot();
    EXPECT_EQ(first.permutation, second.permutation) << size;
    EXPECT_EQ(first.gradients, second.gradients) << size;

    // A shuffle of 0..B-1, repeated after itself.
    std::set<int> seen(first.permutation.begin(), first.permutation.begin() + size);
    EXPECT_EQ(static_cast<int>(seen.size()), size);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), size - 1);
    for (int i = 0; i < size + 2; ++i) EXPECT_EQ(NoisePermutation[size + i], NoisePermutation[i]);
    // Gradients of length 1, or 0 where both draws were 0.
    for (int i = 0; i < size; ++i) {
      const float length = std::hypot(NoiseGradients2[i][0], NoiseGradients2[i][1]);
      EXPECT_TRUE(std::fabs(length - 1.0f) < 1e-5f || length == 0.0f) << i;
    }
  }
}

TEST(NoiseTables, SizesOutsideTheTablesAreRefused) {
  ASSERT_EQ(SetNoiseSize(32), 1);
  for (int size : {0, -1, -512, 513, 1024}) {
    EXPECT_EQ(SetNoiseSize(size), 0) << size;
    EXPECT_EQ(NoiseSize, 32);
    EXPECT_EQ(NoiseMask, 31);
  }
  EXPECT_EQ(SetNoiseSize(512), 1);
  EXPECT_EQ(NoiseMask, 511);
}

TEST(Noise2, VanishesOnTheLatticeStaysInRangeAndRepeats) {
  ASSERT_EQ(SetNoiseSize(16), 1);
  const float lattice[2] = {3.0f, 7.0f};
  EXPECT_EQ(Noise2(lattice), 0.0f);
  float lowest = 1.0f, highest = -1.0f;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 64; ++j) {
      const float p[2] = {i * 0.25f + 0.1f, j * 0.25f + 0.05f};
      const float v = Noise2(p);
      ASSERT_LE(std::fabs(v), 1.0f);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      // The lattice repeats every 16 units in both directions.
      const float q[2] = {p[0] + 16.0f, p[1] - 16.0f};
      EXPECT_NEAR(Noise2(q), v, 1e-3f);
    }
  }
  EXPECT_LT(lowest, -0.2f);
  EXPECT_GT(highest, 0.2f);
}

// ---------------------------------------------------------------------------
// MakeNoiseTexture
// ---------------------------------------------------------------------------

TEST(MakeNoiseTexture, ThresholdLeavesOnlyWhiteFillOrMidGrey) {
  const unsigned size = 64;
  std::vector<uint8_t> out(size * size * 4, 0);
  ASSERT_EQ(MakeNoiseTexture(out.data(), size, 4, 1.0f, 1, 255.0f, 255.0f, 255.0f, 10.0f, 20.0f, 30.0f, 1), 1);
  int white = 0, fill = 0;
  for (unsigned k = 0; k < size * size; ++k) {
    const uint8_t* t = &out[k * 4];
    const Rgb rgb{t[0], t[1], t[2]};
    ASSERT_TRUE(rgb == (Rgb{255, 255, 255}) || rgb == (Rgb{10, 20, 30}) || rgb == (Rgb{128, 128, 128}))
        << k << ": " << rgb.r << " " << rgb.g << " " << rgb.b;
    ASSERT_EQ(t[3], 255);
    white += rgb == (Rgb{255, 255, 255});
    fill += rgb == (Rgb{10, 20, 30});
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(fill, 0);
}

TEST(MakeNoiseTexture, HeightsScaleIntoChannelsAndBlackTakesTheFill) {
  const unsigned size = 32;
  std::vector<uint8_t> out(size * size * 4, 0);
  // Green has no scale, so every green byte is 0 and becomes the fill.
  ASSERT_EQ(MakeNoiseTexture(out.data(), size, 2, 1.0f, 3, 255.0f, 0.0f, 100.0f, 0.0f, 77.0f, 0.0f, 0), 1);
  std::set<int> reds;
  for (unsigned k = 0; k < size * size; ++k) {
    const uint8_t* t = &out[k * 4];
    reds.insert(t[0]);
    EXPECT_EQ(t[1], 77);
    // Red and blue come from the same height: blue is red x 100 / 255.
    EXPECT_NEAR(t[2], t[0] * 100.0 / 255.0, 1.01);
    EXPECT_EQ(t[3], 255);
  }
  EXPECT_GT(reds.size(), 20u);  // a spread of heights, not one value
}

TEST(MakeNoiseTexture, NoOctaveColoursEveryTexelAsHeightOne) {
  // A start frequency of 512 or more makes no octave; the heights are all 0
  // and a height of 0 is coloured as 1.
  for (unsigned frequency : {512u, 1024u}) {
    std::vector<uint8_t> out(16 * 16 * 4, 0);
    ASSERT_EQ(MakeNoiseTexture(out.data(), 16, frequency, 1.0f, 3, 100.0f, 200.0f, 300.0f, 0, 0, 0, 0), 1);
    for (unsigned k = 0; k < 16 * 16; ++k) {
      ASSERT_EQ(out[k * 4 + 0], 100);
      ASSERT_EQ(out[k * 4 + 1], 200);
      ASSERT_EQ(out[k * 4 + 2], 255);
      ASSERT_EQ(out[k * 4 + 3], 255);
    }
  }
}

TEST(MakeNoiseTexture, RefusesSizesItCannotHandleWithoutWriting) {
  struct Case {
    const char* what;
    unsigned size, frequency, octaves;
  };
  const Case cases[] = {
      {"size 0", 0, 4, 1},
      {"size not a multiple of the frequency", 12, 8, 1},
      {"size smaller than the frequency", 4, 8, 1},
      {"a later octave does not divide the size", 8, 4, 3},
      {"frequency 0", 16, 0, 1},
      {"too large to address", 65536, 4, 1},
  };
  std::vector<uint8_t> out(64 * 64 * 4, 0xAB);
  for (const Case& c : cases) {
    EXPECT_EQ(MakeNoiseTexture(out.data(), c.size, c.frequency, 1.0f, c.octaves, 255, 255, 255, 0, 0, 0, 0), 0)
        << c.what;
  }
  for (uint8_t byte : out) ASSERT_EQ(byte, 0xAB);
  // The same shapes with fewer octaves are fine.
  EXPECT_EQ(MakeNoiseTexture(out.data(), 8, 4, 1.0f, 2, 255, 255, 255, 0, 0, 0, 0), 1);
  EXPECT_EQ(MakeNoiseTexture(out.data(), 16, 0, 1.0f, 0, 255, 255, 255, 0, 0, 0, 0), 1);
}

}  // namespace
