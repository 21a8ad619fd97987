// The virtual sound device: the ring of sound_ring.h and a cursor that its
// caller moves. Offline rendering and the tests drive the stream's passes
// with it, so what they produce is what the live stream would write.
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"
#include "platform/sound_ring.h"

namespace {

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
  ResetSoundRing();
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
  *cursor = SoundRingCursor();
  return 1;
}

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes,
                    uint8_t** second, uint32_t* secondBytes) {
  if (!Opened || FailLocks) return 0;
  if (!LockSoundRing(offset, bytes, first, firstBytes, second, secondBytes)) return 0;
  ++Locks;
  return 1;
}

void SoundDeviceUnlock(uint8_t*, uint32_t, uint8_t*, uint32_t) { UnlockSoundRing(); }

void SoundDeviceClose() {
  Opened = 0;
  Playing = 0;
}

uint32_t SoundDeviceUnderruns() { return SoundRingUnderruns(); }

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

uint8_t* VirtualSoundBuffer() { return SoundRingBytes(); }

void VirtualSoundAdvance(uint32_t bytes) { PlaySoundRing(nullptr, bytes); }

// The bytes the cursor passed hold, once the pass has run, what sounds one
// turn later: the offline render hands that on at once.
void VirtualSoundPlay(uint32_t bytes, void (*pass)(), uint8_t* out) {
  if (bytes > SoundBufferBytes) bytes = SoundBufferBytes;
  const uint64_t from = SoundRingPlayed() + SoundBufferBytes;
  VirtualSoundAdvance(bytes);
  pass();
  ReadSoundRing(from, out, bytes);
}

uint32_t VirtualSoundLockCount() { return Locks; }

void VirtualSoundFailOpen(int fail) { FailOpen = fail; }

void VirtualSoundFailLocks(int fail) { FailLocks = fail; }

int VirtualSoundThreadRequested() { return ThreadRequested; }
