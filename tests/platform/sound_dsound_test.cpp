// The DirectSound device under wine, playing into ALSA's null device (the
// test's environment makes it ALSA's default), which consumes the buffer at
// the device's pace: the cursor moves on in whole frames, locks give one or
// two regions, the streaming thread runs and can be joined, and a stalled
// writer is counted.
//
// The device is opened without a window: the test has none (windows.h
// belongs to the backend alone), and wine's DirectSound sets its
// cooperative level without one.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/sound_device.h"

namespace {

// The writer's turn: the play cursor read, then everything refilled.
void Refill() {
  uint32_t cursor = 0;
  uint8_t *a = nullptr, *b = nullptr;
  uint32_t aBytes = 0, bBytes = 0;
  ASSERT_EQ(SoundDeviceGetPlayCursor(&cursor), 1);
  ASSERT_EQ(SoundDeviceLock(cursor, SoundBufferBytes, &a, &aBytes, &b, &bBytes), 1);
  SoundDeviceUnlock(a, aBytes, b, bBytes);
}

TEST(SoundDsound, BufferCursorLocksAndThread) {
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  ASSERT_EQ(SoundDevicePlay(), 1);

  uint32_t first = 0, later = 0;
  ASSERT_EQ(SoundDeviceGetPlayCursor(&first), 1);
  later = first;
  for (int wait = 0; wait < 200 && later == first; ++wait) {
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
  SoundDeviceUnlock(a, aBytes, b, bBytes);
  ASSERT_EQ(SoundDeviceLock(0, 100, &a, &aBytes, &b, &bBytes), 1);
  EXPECT_EQ(aBytes, 100u);
  EXPECT_EQ(b, nullptr);
  SoundDeviceUnlock(a, aBytes, b, bBytes);
  EXPECT_EQ(SoundDeviceLock(0, 0, &a, &aBytes, &b, &bBytes), 0);

  static std::atomic<int> ran{0};
  ASSERT_EQ(StartSoundThread([] { ran = 1; }), 1);
  JoinSoundThread();
  EXPECT_EQ(ran.load(), 1);
  SoundDeviceClose();
}

// The buffer's cursor says nothing of whole turns, so a stall is found by
// the time between the writer's cursor reads: nothing before the first
// refill, then one underrun for each stall longer than a turn, found at the
// next read, however often the cursor is read after it.
TEST(SoundDsound, CountsEachStalledWriterOnce) {
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  ASSERT_EQ(SoundDevicePlay(), 1);
  uint32_t cursor = 0;
  // More than a turn of the silent new buffer: not a stall.
  SoundSleep(600);
  ASSERT_EQ(SoundDeviceGetPlayCursor(&cursor), 1);
  EXPECT_EQ(SoundDeviceUnderruns(), 0u);

  for (uint32_t stall = 1; stall <= 2; ++stall) {
    Refill();
    // The writer stalls for more than two turns of the buffer.
    SoundSleep(600);
    ASSERT_EQ(SoundDeviceGetPlayCursor(&cursor), 1);
    EXPECT_EQ(SoundDeviceUnderruns(), stall);
    ASSERT_EQ(SoundDeviceGetPlayCursor(&cursor), 1);
    EXPECT_EQ(SoundDeviceUnderruns(), stall);
  }
  SoundDeviceClose();
  // A new device counts afresh.
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  EXPECT_EQ(SoundDeviceUnderruns(), 0u);
  SoundDeviceClose();
}

}  // namespace
