// The stream's passes on the virtual device: cursor arithmetic, the two
// regions, the running flag and failures.
#include <gtest/gtest.h>

#include <cstring>

#include "music/echo.h"
#include "music/mixer.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"
#include "tests/music/fixture.h"

namespace {

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = MinimalFixture().Build();
    ASSERT_EQ(LoadFixture(bytes), 1);
    EXPECT_EQ(VirtualSoundThreadRequested(), 1);
  }
  void TearDown() override { VirtualSoundFailLocks(0); }
  // Marks the whole buffer so that written bytes (silence) stand out.
  static void Mark() { std::memset(VirtualSoundBuffer(), 0xAA, SoundBufferBytes); }
  static uint32_t Written(uint32_t from, uint32_t to) {
    uint32_t n = 0;
    for (uint32_t i = from; i < to; ++i) n += VirtualSoundBuffer()[i] != 0xAA;
    return n;
  }
  std::vector<uint8_t> bytes;
};

TEST_F(StreamTest, FillsWhatTheCursorPassed) {
  struct Case {
    const char* name;
    int32_t last;
    uint32_t cursor;
    uint32_t written;  // bytes the pass fills
  };
  const Case cases[] = {
      {"no wrap", 0, 1764, 1764},
      {"wrap", 43000, 1000, 2100},
      {"no move", 8000, 8000, 0},
      {"late pass", 4000, 44000, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadFixture(bytes), 1);
    StartMusic();
    LastWritePosition = c.last;
    VirtualSoundAdvance(c.cursor);
    Mark();
    AudioPass();
    EXPECT_EQ(LastWritePosition, static_cast<int32_t>(c.cursor));
    uint32_t total = Written(0, SoundBufferBytes);
    EXPECT_EQ(total, c.written);
    if (static_cast<uint32_t>(c.last) <= c.cursor) {
      EXPECT_EQ(Written(c.last, c.cursor), c.written);
    } else {
      EXPECT_EQ(Written(c.last, SoundBufferBytes), SoundBufferBytes - c.last);
      EXPECT_EQ(Written(0, c.cursor), c.cursor);
    }
  }
}

TEST_F(StreamTest, LatePassKeepsTheTickCadence) {
  // One pass of 10000 frames ticks at frames 0, 882, ..., 9702: 12 ticks,
  // and 882 - (10000 - 9702) frames are left to the next one.
  StartMusic();
  VirtualSoundAdvance(10000 * 4);
  AudioPass();
  EXPECT_EQ(FramesToTick, 882u - (10000 - 9702));
}

TEST_F(StreamTest, NothingHappensWhileTheMusicIsNotRunning) {
  Mark();
  VirtualSoundAdvance(8820);
  for (int pass = 0; pass < 5; ++pass) AudioPass();
  EXPECT_EQ(VirtualSoundLockCount(), 0u);
  EXPECT_EQ(Written(0, SoundBufferBytes), 0u);
  EXPECT_EQ(FramesToTick, 0u);
  EXPECT_EQ(LastWritePosition, 0);
  StartMusic();
  AudioPass();
  EXPECT_EQ(VirtualSoundLockCount(), 1u);
  EXPECT_EQ(Written(0, 8820), 8820u);
  // Stopped again: the records stay as they are.
  SetMusicRunning(0);
  const uint32_t toTick = FramesToTick;
  VirtualSoundAdvance(8820);
  AudioPass();
  EXPECT_EQ(FramesToTick, toTick);
}

TEST_F(StreamTest, AFailedLockWritesNothing) {
  StartMusic();
  VirtualSoundFailLocks(1);
  Mark();
  VirtualSoundAdvance(1764);
  AudioPass();
  EXPECT_EQ(Written(0, SoundBufferBytes), 0u);
  EXPECT_EQ(FramesToTick, 0u);  // and the music did not move
}

TEST(StreamStart, FailuresLeaveTheMusicSilent) {
  const std::vector<uint8_t> bytes = MinimalFixture().Build();
  // The device cannot be opened.
  StopAudioStream();
  ClearPlayerState();
  VirtualSoundFailOpen(1);
  EXPECT_EQ(LoadModuleBytes(bytes.data(), bytes.size(), nullptr), 0);
  VirtualSoundFailOpen(0);
  MusicTick();
  EXPECT_EQ(Channels[0].row, 0);
  EXPECT_EQ(Module.bytes, nullptr);  // the module was not looked at

  // An echo line cannot be allocated: the stream does not start.
  StopAudioStream();
  ClearPlayerState();
  static int calls;
  calls = 0;
  EchoLineAlloc = [](size_t size) -> void* { return ++calls == 77 ? nullptr : std::calloc(1, size); };
  EXPECT_EQ(LoadModuleBytes(bytes.data(), bytes.size(), nullptr), 0);
  EchoLineAlloc = [](size_t size) -> void* { return std::calloc(1, size); };
  EXPECT_EQ(ModuleReady, 0);
  StopAudioStream();
  EXPECT_EQ(LoadFixture(bytes), 1);
}

}  // namespace
