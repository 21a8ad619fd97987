// The streaming thread's passes over the device's looping buffer.
#include "music/stream.h"

#include "music/echo.h"
#include "music/mixer.h"
#include "platform/sound_device.h"

std::atomic<int32_t> MusicRunning{0};
uint32_t PlayCursor;
int32_t LastWritePosition;

namespace {

// Asks AudioThread to return after its current pass.
std::atomic<int32_t> StreamStopping{0};
int DeviceOpen;
int ThreadStarted;

constexpr uint32_t PassMilliseconds = 10;

// 1 from a lost buffer's return until a pass has refilled all of it.
int BufferEmptied;

}  // namespace

int StartAudioStream(void* window, void (*tick)()) {
  TickCallback = tick;
  // The mixer needs the lines of every live voice; without them the music
  // cannot play at all.
  if (!SetUpEchoLines()) return 0;
  if (!SoundDeviceOpen(window)) return 0;
  DeviceOpen = 1;
  if (!SoundDevicePlay()) return 0;
  StreamStopping.store(0);
  LastWritePosition = 0;
  BufferEmptied = 0;
  ThreadStarted = StartSoundThread(AudioThread);
  return 1;
}

namespace {

// Locks what the next fill writes: the bytes played since the last pass,
// round the end of the buffer; the whole buffer from the play cursor on
// while the device's buffer has come back empty.
int LockPassed(uint8_t** first, uint32_t* firstBytes, uint8_t** second, uint32_t* secondBytes) {
  SoundDeviceGetPlayCursor(&PlayCursor);
  if (BufferEmptied) LastWritePosition = static_cast<int32_t>(PlayCursor);
  int32_t n = static_cast<int32_t>(PlayCursor) - LastWritePosition;
  if (n < 0) n += static_cast<int32_t>(SoundBufferBytes);
  if (BufferEmptied) n = static_cast<int32_t>(SoundBufferBytes);
  const int locked = SoundDeviceLock(static_cast<uint32_t>(LastWritePosition), static_cast<uint32_t>(n), first,
                                     firstBytes, second, secondBytes);
  LastWritePosition = static_cast<int32_t>(PlayCursor);
  return locked;
}

}  // namespace

void AudioPass() {
  if (MusicRunning.load(std::memory_order_acquire) == 0) return;
  uint8_t* first = nullptr;
  uint8_t* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  int locked = LockPassed(&first, &firstBytes, &second, &secondBytes);
  // A lost buffer comes back empty. What it held is not played again and
  // the music does not go back: the whole buffer is refilled with the music
  // from where the writer stands.
  if (locked == SoundLockLost) {
    BufferEmptied = 1;
    locked = LockPassed(&first, &firstBytes, &second, &secondBytes);
  }
  // Nothing is written without a lock; the tick countdown runs on across
  // the two regions.
  if (locked != 1) return;
  BufferEmptied = 0;
  if (first) FillAudio(first, firstBytes);
  if (second) FillAudio(second, secondBytes);
  SoundDeviceUnlock(first, firstBytes, second, secondBytes);
}

void AudioThread() {
  while (StreamStopping.load(std::memory_order_acquire) == 0) {
    AudioPass();
    SoundSleep(PassMilliseconds);
  }
}

void SetMusicRunning(int32_t value) { MusicRunning.store(value, std::memory_order_release); }

void StopAudioStream() {
  SetMusicRunning(0);
  StreamStopping.store(1, std::memory_order_release);
  if (ThreadStarted) JoinSoundThread();
  ThreadStarted = 0;
  if (DeviceOpen) SoundDeviceClose();
  DeviceOpen = 0;
  // Only once the thread has ended may its lines go.
  FreeEchoLines();
  LastWritePosition = 0;
  PlayCursor = 0;
}
