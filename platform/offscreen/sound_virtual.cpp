// The virtual sound device: a buffer in memory and a cursor that its caller
// moves. Offline rendering and the tests drive the stream's passes with it,
// so what they produce is what the live stream would write.
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"

namespace {

alignas(4) uint8_t Buffer[SoundBufferBytes];
uint32_t Cursor;
// Bytes played since the device opened, the cursor unwrapped; the play count
// at the last cursor read; the count up to which the buffer holds refilled
// sound (0 before the first refill); and the stall last counted.
uint64_t Played;
uint64_t PlayedAtCursor;
uint64_t FreshUntil;
uint64_t StallCounted;
uint32_t Underruns;
int Opened;
int Playing;
uint32_t Locks;
int FailOpen;
int FailLocks;
int ThreadRequested;

}  // namespace

// ---------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------

int SoundDeviceOpen(void*) {
  if (FailOpen) return 0;
  std::memset(Buffer, 0, sizeof Buffer);
  Cursor = 0;
  Played = PlayedAtCursor = FreshUntil = StallCounted = 0;
  Underruns = 0;
  Locks = 0;
  Playing = 0;
  Opened = 1;
  return 1;
}

int SoundDevicePlay() {
  if (!Opened) return 0;
  Playing = 1;
  return 1;
}

int SoundDeviceGetPlayCursor(uint32_t* cursor) {
  if (!Opened) return 0;
  *cursor = Cursor;
  PlayedAtCursor = Played;
  return 1;
}

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes,
                    uint8_t** second, uint32_t* secondBytes) {
  if (!Opened || FailLocks || bytes == 0 || bytes > SoundBufferBytes || offset >= SoundBufferBytes)
    return 0;
  const uint32_t tail = SoundBufferBytes - offset;
  *first = Buffer + offset;
  if (bytes <= tail) {
    *firstBytes = bytes;
    *second = nullptr;
    *secondBytes = 0;
  } else {
    *firstBytes = tail;
    *second = Buffer;
    *secondBytes = bytes - tail;
  }
  ++Locks;
  return 1;
}

void SoundDeviceUnlock(uint8_t*, uint32_t, uint8_t*, uint32_t) { FreshUntil = PlayedAtCursor + SoundBufferBytes; }

void SoundDeviceClose() {
  Opened = 0;
  Playing = 0;
}

uint32_t SoundDeviceUnderruns() { return Underruns; }

// ---------------------------------------------------------------------------
// Thread: the caller runs the passes itself
// ---------------------------------------------------------------------------

int StartSoundThread(void (*)()) {
  ThreadRequested = 1;
  return 1;
}

void JoinSoundThread() { ThreadRequested = 0; }

void SoundSleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

uint8_t* VirtualSoundBuffer() { return Buffer; }

void VirtualSoundAdvance(uint32_t bytes) {
  // Playing past the refilled sound is a stall, counted once.
  if (FreshUntil != 0 && Played + bytes > FreshUntil && StallCounted != FreshUntil) {
    StallCounted = FreshUntil;
    ++Underruns;
  }
  Played += bytes;
  Cursor = (Cursor + bytes % SoundBufferBytes) % SoundBufferBytes;
}

void VirtualSoundPlay(uint32_t bytes, void (*pass)(), uint8_t* out) {
  if (bytes > SoundBufferBytes) bytes = SoundBufferBytes;
  const uint32_t from = Cursor;
  VirtualSoundAdvance(bytes);
  pass();
  const uint32_t tail = SoundBufferBytes - from;
  if (bytes <= tail) {
    std::memcpy(out, Buffer + from, bytes);
  } else {
    std::memcpy(out, Buffer + from, tail);
    std::memcpy(out + tail, Buffer, bytes - tail);
  }
}

uint32_t VirtualSoundLockCount() { return Locks; }

void VirtualSoundFailOpen(int fail) { FailOpen = fail; }

void VirtualSoundFailLocks(int fail) { FailLocks = fail; }

int VirtualSoundThreadRequested() { return ThreadRequested; }
