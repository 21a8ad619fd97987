// Web backend: the sound device is a ring in memory whose play cursor the
// page moves. Each frame the page says how many frames of sound it wants
// (what its audio worklet has used up, or the time gone by when the browser
// plays no sound); the cursor moves on by that much, the bytes it passed go
// to the page, and the stream's pass refills them for the next round, as a
// device's hardware cursor and the stream thread would.
//
// A page has no threads to spare. The stream's routine is a loop of one
// pass and one sleep; the frame loop runs it (PumpWebSound) up to its first
// sleep, where SoundSleep jumps back out: one pass per frame, nothing of
// the routine's loop left half done (a pass has ended before the sleep, and
// the routine holds nothing that needs undoing).
#include "platform/sound_device.h"
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

alignas(4) uint8_t Ring[SoundBufferBytes];
alignas(4) uint8_t Passed[SoundBufferBytes];
uint32_t Cursor;
// Bytes played since the device opened, the cursor unwrapped; the play count
// at the last cursor read; the count up to which the ring holds refilled
// sound (0 before the first refill); and the stall last counted.
uint64_t Played;
uint64_t PlayedAtCursor;
uint64_t FreshUntil;
uint64_t StallCounted;
uint32_t Underruns;
int Opened;
int Playing;
void (*StreamRoutine)();
// Where SoundSleep returns to while PumpWebSound runs the routine.
std::jmp_buf PassEnded;
int InsidePass;

EM_JS(int32_t, PageSoundWanted, (), { return Module.zem.soundWanted(); });
EM_JS(void, PageSoundFeed, (const uint8_t* bytes, int32_t frames), { Module.zem.soundFeed(bytes, frames); });
EM_JS(void, PageSoundStop, (), { Module.zem.soundStop(); });

}  // namespace

int SoundDeviceOpen(void*) {
  std::memset(Ring, 0, sizeof Ring);
  Cursor = 0;
  Played = PlayedAtCursor = FreshUntil = StallCounted = 0;
  Underruns = 0;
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

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                    uint32_t* secondBytes) {
  if (!Opened || bytes == 0 || bytes > SoundBufferBytes || offset >= SoundBufferBytes) return 0;
  const uint32_t tail = SoundBufferBytes - offset;
  *first = Ring + offset;
  if (bytes <= tail) {
    *firstBytes = bytes;
    *second = nullptr;
    *secondBytes = 0;
  } else {
    *firstBytes = tail;
    *second = Ring;
    *secondBytes = bytes - tail;
  }
  return 1;
}

void SoundDeviceUnlock(uint8_t*, uint32_t, uint8_t*, uint32_t) { FreshUntil = PlayedAtCursor + SoundBufferBytes; }

// The page's console says when the sound fell behind, as the desktop's
// stderr does.
void SoundDeviceClose() {
  Opened = 0;
  Playing = 0;
  PageSoundStop();
  if (Underruns != 0)
    std::fprintf(stderr, "zem: the sound fell behind %u time%s\n", Underruns, Underruns == 1 ? "" : "s");
}

uint32_t SoundDeviceUnderruns() { return Underruns; }

int StartSoundThread(void (*routine)()) {
  StreamRoutine = routine;
  return 1;
}

// The stream asks its routine to end before it joins; run once more, the
// routine sees that and returns without another pass.
void JoinSoundThread() {
  if (StreamRoutine && setjmp(PassEnded) == 0) {
    InsidePass = 1;
    StreamRoutine();
  }
  InsidePass = 0;
  StreamRoutine = nullptr;
}

void SoundSleep(uint32_t) {
  if (InsidePass) std::longjmp(PassEnded, 1);
}

void PumpWebSound() {
  if (!Opened || !Playing) return;
  uint32_t frames = static_cast<uint32_t>(PageSoundWanted());
  const uint32_t most = SoundBufferBytes / SoundFrameBytes;
  if (frames > most) frames = most;
  if (frames == 0) return;
  const uint32_t bytes = frames * SoundFrameBytes;
  if (FreshUntil != 0 && Played + bytes > FreshUntil && StallCounted != FreshUntil) {
    StallCounted = FreshUntil;
    ++Underruns;
  }
  Played += bytes;
  const uint32_t tail = SoundBufferBytes - Cursor;
  if (bytes <= tail) {
    std::memcpy(Passed, Ring + Cursor, bytes);
  } else {
    std::memcpy(Passed, Ring + Cursor, tail);
    std::memcpy(Passed + tail, Ring, bytes - tail);
  }
  Cursor = (Cursor + bytes) % SoundBufferBytes;
  if (StreamRoutine && setjmp(PassEnded) == 0) {
    InsidePass = 1;
    StreamRoutine();
    // The routine returned without sleeping: it was asked to end.
    StreamRoutine = nullptr;
  }
  InsidePass = 0;
  PageSoundFeed(Passed, static_cast<int32_t>(frames));
}
