// The icon's few-colour pictures: a picture within the palette keeps its
// colours, a richer one gets at most the colours asked for with every pixel on
// its nearest entry, and the same pixels always give the same result.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "tools/zem-assets/quantise.h"

namespace {

uint32_t At(const std::vector<uint8_t>& rgba, size_t pixel) {
  const uint8_t* p = &rgba[pixel * 4];
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

int64_t Distance(uint32_t a, uint32_t b) {
  int64_t d = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const int64_t diff = int64_t(a >> shift & 0xFF) - int64_t(b >> shift & 0xFF);
    d += diff * diff;
  }
  return d;
}

// A grey ramp in `steps` levels with a translucent band, 64 pixels.
std::vector<uint8_t> Ramp(int32_t steps) {
  std::vector<uint8_t> rgba;
  for (int32_t i = 0; i < 64; ++i) {
    const uint8_t v = static_cast<uint8_t>(i * steps / 64 * 255 / (steps > 1 ? steps - 1 : 1));
    rgba.insert(rgba.end(), {v, v, v, static_cast<uint8_t>(i < 8 ? 0 : i < 16 ? 128 : 255)});
  }
  return rgba;
}

TEST(QuantisePicture, KeepsFewColoursAndMapsManyToTheirNearest) {
  struct Case {
    int32_t steps, colours;
  } cases[] = {{1, 1}, {4, 16}, {16, 16}, {64, 16}, {64, 5}, {64, 256}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> rgba = Ramp(c.steps);
    std::set<uint32_t> distinct;
    for (size_t i = 0; i < 64; ++i) distinct.insert(At(rgba, i));
    const QuantisedPicture q = QuantisePicture(rgba, c.colours);
    ASSERT_EQ(q.indices.size(), 64u);
    ASSERT_LE(q.palette.size(), size_t(c.colours)) << c.steps << " levels into " << c.colours;
    for (size_t i = 0; i < 64; ++i) {
      ASSERT_LT(q.indices[i], q.palette.size());
      const uint32_t colour = At(rgba, i), chosen = q.palette[q.indices[i]];
      if (distinct.size() <= size_t(c.colours)) {
        EXPECT_EQ(chosen, colour) << "pixel " << i << " of " << c.steps << " levels into " << c.colours;
      } else {
        for (uint32_t entry : q.palette)
          EXPECT_LE(Distance(chosen, colour), Distance(entry, colour)) << "pixel " << i << " is off its nearest entry";
      }
    }
    const QuantisedPicture again = QuantisePicture(rgba, c.colours);
    EXPECT_EQ(again.palette, q.palette);
    EXPECT_EQ(again.indices, q.indices);
  }
}

TEST(QuantisePicture, RicherPicturesUseEveryColourTheyMayHave) {
  // 64 distinct greys into 16: a cut that stopped early would leave colours
  // unused and the ramp coarser than it need be.
  const QuantisedPicture q = QuantisePicture(Ramp(64), 16);
  EXPECT_EQ(q.palette.size(), 16u);
  EXPECT_EQ(std::set<uint8_t>(q.indices.begin(), q.indices.end()).size(), 16u);
}

}  // namespace
