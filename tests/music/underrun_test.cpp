// Underruns on the virtual device: the device counts each time it plays past
// the sound the writer last refilled, once per stall, and never while the
// writer keeps up or before the music has started.
#include <gtest/gtest.h>

#include <vector>

#include "music/music.h"
#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"
#include "tests/music/fixture.h"

namespace {

// One step of a scenario: the device plays `bytes`, then the writer runs a
// pass, or does not (a stall).
struct Step {
  uint32_t bytes;
  bool pass;
};

TEST(Underruns, CountedOncePerStall) {
  constexpr uint32_t Tick = 1764;  // 10 ms
  constexpr uint32_t Buffer = SoundBufferBytes;
  struct Case {
    const char* name;
    bool musicRunning;
    std::vector<Step> steps;
    uint32_t underruns;
  };
  const Case cases[] = {
      {"passes on time", true, {{Tick, true}, {Tick, true}, {Tick, true}, {Tick, true}}, 0},
      {"one late pass within the buffer", true, {{Tick, true}, {Buffer - Tick, false}, {Tick, true}}, 0},
      // The cursor is back where it was, so the pass refills nothing: the
      // whole turn goes unseen by the stream, but not by the count.
      {"a pass after exactly one turn", true, {{Tick, true}, {Buffer, true}, {Tick, true}}, 1},
      {"a stall past the buffer", true, {{Tick, true}, {Buffer, false}, {Tick, true}, {Tick, true}}, 1},
      {"a long stall counts once", true, {{Tick, true}, {Buffer, false}, {Buffer, false}, {Buffer, true}}, 1},
      {"two stalls", true, {{Tick, true}, {Buffer + Tick, false}, {Tick, true}, {Buffer + Tick, false}}, 2},
      {"before the music starts", false, {{Tick, true}, {Buffer, false}, {Buffer, false}, {Tick, true}}, 0},
  };
  const std::vector<uint8_t> bytes = SongFixture().Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadFixture(bytes), 1);
    EXPECT_EQ(SoundDeviceUnderruns(), 0u);
    if (c.musicRunning) StartMusic();
    for (const Step& step : c.steps) {
      // Larger moves go in whole buffers at most, as the device plays them.
      for (uint32_t left = step.bytes; left > 0;) {
        const uint32_t move = left < Buffer ? left : Buffer;
        VirtualSoundAdvance(move);
        left -= move;
      }
      if (step.pass) AudioPass();
    }
    EXPECT_EQ(SoundDeviceUnderruns(), c.underruns);
  }
}

}  // namespace
