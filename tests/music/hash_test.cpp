// Whole renders of a fixture song, checked by their hash: the native and the
// Windows builds must produce the same samples.
#include <gtest/gtest.h>

#include <cstdio>

#include "music/music.h"
#include "tests/music/fixture.h"

namespace {

TEST(SampleHash, SongRendersTheSameSamplesEverywhere) {
  struct Case {
    uint32_t frames;
    uint64_t hash;
  };
  const Case cases[] = {
      {44100 * 2, 0xaef8f8435cdba394ull},
      {44100 * 12, 0x738fa17838e4538eull},
  };
  const std::vector<uint8_t> bytes = SongFixture().Build();
  for (const Case& c : cases) {
    ASSERT_EQ(LoadFixture(bytes), 1);
    StartMusic();
    const std::vector<uint8_t> out = RenderThroughStream(c.frames);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(Fnv1a(out)));
    EXPECT_EQ(Fnv1a(out), c.hash) << c.frames << " frames hash to " << hex;
  }
}

}  // namespace
