// The SDL sound device on SDL's dummy audio driver, which consumes the ring
// at the device's pace: the cursor moves on in whole frames, locks give one
// or two regions, and the streaming thread runs and can be joined.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "platform/sound_device.h"

namespace {

TEST(SoundSdl, RingCursorLocksAndThread) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  ASSERT_EQ(SoundDevicePlay(), 1);

  uint32_t first = 0, later = 0;
  ASSERT_EQ(SoundDeviceGetPlayCursor(&first), 1);
  for (int wait = 0; wait < 2000 && later == first; ++wait) {
    SoundSleep(10);
    SoundDeviceGetPlayCursor(&later);
  }
  EXPECT_NE(later, first);
  EXPECT_EQ(later % SoundFrameBytes, 0u);
  EXPECT_LT(later, SoundBufferBytes);

  uint8_t *a = nullptr, *b = nullptr;
  uint32_t aBytes = 0, bBytes = 0;
  ASSERT_EQ(SoundDeviceLock(40000, 8000, &a, &aBytes, &b, &bBytes), 1);
  EXPECT_EQ(aBytes, 4100u);
  EXPECT_EQ(bBytes, 3900u);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a - b, 40000);
  SoundDeviceUnlock(a, aBytes, b, bBytes);
  ASSERT_EQ(SoundDeviceLock(0, 100, &a, &aBytes, &b, &bBytes), 1);
  EXPECT_EQ(aBytes, 100u);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(SoundDeviceLock(0, 0, &a, &aBytes, &b, &bBytes), 0);

  static std::atomic<int> ran{0};
  ASSERT_EQ(StartSoundThread([] { ran = 1; }), 1);
  JoinSoundThread();
  EXPECT_EQ(ran.load(), 1);
  SoundDeviceClose();
}

}  // namespace

// The ring counts a stall of the writer: nothing before the first refill,
// then one underrun once the callback has played a whole ring past it.
TEST(SoundSdl, RingCountsAStalledWriter) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  ASSERT_EQ(SoundDevicePlay(), 1);
  // A quarter of a second and more of the silent new ring: not a stall.
  SoundSleep(400);
  EXPECT_EQ(SoundDeviceUnderruns(), 0u);

  uint32_t cursor = 0;
  uint8_t *a = nullptr, *b = nullptr;
  uint32_t aBytes = 0, bBytes = 0;
  ASSERT_EQ(SoundDeviceGetPlayCursor(&cursor), 1);
  ASSERT_EQ(SoundDeviceLock(cursor, SoundBufferBytes, &a, &aBytes, &b, &bBytes), 1);
  SoundDeviceUnlock(a, aBytes, b, bBytes);
  // The writer stalls: within a little over a turn of the ring the count
  // fires, once.
  for (int wait = 0; wait < 3000 && SoundDeviceUnderruns() == 0; ++wait) SoundSleep(10);
  EXPECT_EQ(SoundDeviceUnderruns(), 1u);
  SoundSleep(300);
  EXPECT_EQ(SoundDeviceUnderruns(), 1u);
  SoundDeviceClose();
}
