// The SDL sound device on SDL's dummy audio driver, which consumes the ring
// at the device's pace: the cursor moves on in whole frames, locks give one
// or two regions, and the streaming thread runs and can be joined. Then on
// its disk driver: what the device is handed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/sound_sdl.h"
#include "platform/sound_device.h"
#include "platform/sound_ring.h"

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

// ---------------------------------------------------------------------------
// What the device is handed, on SDL's disk driver, which writes every byte
// the callback plays to a file: after the writer's passes, a stall, and a
// device that is lost and replaced.
// ---------------------------------------------------------------------------

namespace {

// The stream's pass, writing each pass's number (1 to 255) in place of
// music, so that any byte in the file says which pass wrote it.
struct Writer {
  uint32_t lastWrite = 0;
  uint8_t mark = 0;
  void Pass() {
    uint32_t cursor = 0;
    ASSERT_EQ(SoundDeviceGetPlayCursor(&cursor), 1);
    const uint32_t n = (cursor + SoundBufferBytes - lastWrite) % SoundBufferBytes;
    uint8_t *a = nullptr, *b = nullptr;
    uint32_t aBytes = 0, bBytes = 0;
    if (SoundDeviceLock(lastWrite, n, &a, &aBytes, &b, &bBytes)) {
      mark = static_cast<uint8_t>(mark % 255 + 1);
      std::memset(a, mark, aBytes);
      if (b) std::memset(b, mark, bBytes);
      SoundDeviceUnlock(a, aBytes, b, bBytes);
    }
    lastWrite = cursor;
  }
  // Passes every 10 ms until the device has played `bytes` more.
  void RunFor(uint64_t bytes) {
    const uint64_t until = SoundRingPlayed() + bytes;
    for (int wait = 0; wait < 3000 && SoundRingPlayed() < until; ++wait) {
      Pass();
      SoundSleep(10);
    }
  }
};

// Waits, without passes, until the device has played `bytes` more.
void StallFor(uint64_t bytes) {
  const uint64_t until = SoundRingPlayed() + bytes;
  for (int wait = 0; wait < 3000 && SoundRingPlayed() < until; ++wait) SoundSleep(10);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How many bytes at the end of `data` are silence.
size_t SilentTail(const std::vector<uint8_t>& data) {
  size_t n = 0;
  while (n < data.size() && data[data.size() - 1 - n] == 0) ++n;
  return n;
}

constexpr uint32_t Turn = SoundBufferBytes;
// 600 ms of sound.
constexpr uint32_t Stall = 26460 * SoundFrameBytes;

}  // namespace

// A writer stalled for 600 ms, more than two turns of the ring: once its
// last refill has sounded the device is given silence, not the ring's old
// contents again (which held nothing but the writer's marks).
TEST(SoundSdl, AStalledWriterGivesTheDeviceSilence) {
  const std::string file = testing::TempDir() + "zem-stall.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  ASSERT_EQ(SoundDevicePlay(), 1);
  Writer writer;
  writer.RunFor(2 * Turn);
  StallFor(Stall);
  SoundDeviceClose();
  const std::vector<uint8_t> data = ReadFile(file);
  const size_t silent = SilentTail(data);
  // The last turn before the silence is the writer's last sound, all of it;
  // the silence is the stall less that turn.
  EXPECT_GE(silent, Stall - Turn);
  ASSERT_GE(data.size(), silent + Turn);
  size_t fresh = 0;
  for (size_t i = data.size() - silent - Turn; i < data.size() - silent; ++i) fresh += data[i] != 0;
  EXPECT_EQ(fresh, Turn);
  EXPECT_EQ(SoundDeviceUnderruns(), 1u);
  std::remove(file.c_str());
}

namespace {

// Plays into /dev/full (the disk driver's file) until SDL gives up on the
// device and reports it removed, as the event poll sees it; true once it has.
bool LoseDevice(Writer& writer) {
  int lost = 0;
  for (int wait = 0; wait < 3000 && !lost; ++wait) {
    writer.Pass();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      lost |= event.type == SDL_AUDIODEVICEREMOVED;
      WatchSoundDevice(event);
    }
    SoundSleep(10);
  }
  return lost != 0;
}

}  // namespace

// A device lost while playing (the disk driver reports a write that fails,
// here into /dev/full, as a removed device) is replaced by the default
// device, tried again a second later, once it can open: the ring's cursor
// and counts run on, the new device starts with silence where the lost
// one's sound was, then plays the writer's fresh passes, never a pass
// written before the loss.
TEST(SoundSdl, ALostDeviceIsReplaced) {
  const std::string file = testing::TempDir() + "zem-replaced.raw";
  std::remove(file.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  ASSERT_EQ(SoundDevicePlay(), 1);
  Writer writer;
  ASSERT_TRUE(LoseDevice(writer)) << "SDL never reported the device removed";
  EXPECT_GE(SoundDeviceRetryWait(), 0) << "a device that had only just opened was tried again at once";
  // Meanwhile the writer's passes go on into the ring, which nothing plays.
  const uint64_t playedAtLoss = SoundRingPlayed();
  const uint8_t markAtLoss = writer.mark;
  for (int pass = 0; pass < 5; ++pass) writer.Pass();
  EXPECT_EQ(SoundRingPlayed(), playedAtLoss);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  for (int wait = 0; wait < 300 && SoundDeviceRetryWait() >= 0; ++wait) {
    RetrySoundDevice();
    SoundSleep(10);
  }
  ASSERT_EQ(SoundDeviceRetryWait(), -1) << "no device replaced the lost one";
  writer.RunFor(3 * Turn);
  SoundDeviceClose();
  EXPECT_GE(SoundRingPlayed(), playedAtLoss + 3 * Turn);

  const std::vector<uint8_t> data = ReadFile(file);
  // SDL writes silence while a new device waits to be unpaused; after it,
  // the lost device's place in the ring plays silent, then the writer's
  // new passes follow, each in order.
  size_t at = 0;
  while (at < data.size() && data[at] == 0) ++at;
  ASSERT_LT(at, data.size()) << "the new device played nothing but silence";
  EXPECT_GE(at, Turn / 2) << "the lost device's place in the ring did not play silent";
  // Marks count on round 255, so a pass written after another is a little
  // ahead of it modulo 256.
  const uint8_t sinceLoss = static_cast<uint8_t>(data[at] - markAtLoss);
  EXPECT_TRUE(sinceLoss >= 1 && sinceLoss < 20) << "the new device began with pass " << int(data[at])
                                                  << "; the last before the loss was " << int(markAtLoss);
  for (uint8_t last = data[at]; at < data.size(); ++at) {
    ASSERT_NE(data[at], 0) << "silence at byte " << at << " while the writer kept up";
    ASSERT_LT(static_cast<uint8_t>(data[at] - last), 20) << "an older pass at byte " << at;
    last = data[at];
  }
  std::remove(file.c_str());
}

namespace {

// The default device's open, standing in for a sound server that takes
// 300 ms to answer: it records the thread of each call.
std::atomic<SDL_threadID> SlowOpenCaller{0};
std::atomic<int> SlowOpens{0};
SDL_AudioDeviceID SlowOpen(const SDL_AudioSpec* want, SDL_AudioSpec* have) {
  SlowOpenCaller.store(SDL_ThreadID());
  ++SlowOpens;
  SDL_Delay(300);
  return SDL_OpenAudioDevice(nullptr, 0, want, have, 0);
}

}  // namespace

// The open of a replacement never runs on the thread that polls the events,
// the frame loop's: however long the sound server takes, the poll goes on,
// and the device it opened is the one set playing.
TEST(SoundSdl, ALostDeviceIsReopenedOffTheFrameLoopsThread) {
  const std::string file = testing::TempDir() + "zem-reopened.raw";
  std::remove(file.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  ASSERT_EQ(SoundDeviceOpen(nullptr), 1);
  ASSERT_EQ(SoundDevicePlay(), 1);
  SetSoundDeviceOpener(SlowOpen);
  Writer writer;
  ASSERT_TRUE(LoseDevice(writer)) << "SDL never reported the device removed";
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  // The poll as the frame loop makes it, frame after frame.
  for (int frame = 0; frame < 600 && SoundDeviceRetryWait() >= 0; ++frame) {
    RetrySoundDevice();
    writer.Pass();
    SoundSleep(10);
  }
  ASSERT_EQ(SoundDeviceRetryWait(), -1) << "no device replaced the lost one";
  const uint64_t played = SoundRingPlayed();
  writer.RunFor(Turn);
  EXPECT_GE(SoundRingPlayed(), played + Turn) << "the reopened device does not play the ring";
  SoundDeviceClose();
  SetSoundDeviceOpener(nullptr);
  EXPECT_GE(SlowOpens.load(), 1);
  EXPECT_NE(SlowOpenCaller.load(), SDL_ThreadID()) << "the device was opened on the frame loop's thread";
  std::remove(file.c_str());
}
