// Web backend: the sound device is the ring of sound_ring.h, whose play
// cursor the page moves. Each frame the page says how many frames of sound it wants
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
#include "platform/sound_ring.h"
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <csetjmp>
#include <cstdio>

namespace {

// The bytes one pump hands the page.
alignas(4) uint8_t Passed[SoundBufferBytes];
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
  ResetSoundRing();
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

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                    uint32_t* secondBytes) {
  if (!Opened) return 0;
  return LockSoundRing(offset, bytes, first, firstBytes, second, secondBytes);
}

void SoundDeviceUnlock(uint8_t*, uint32_t, uint8_t*, uint32_t) { UnlockSoundRing(); }

// The page's console says when the sound fell behind, as the desktop's
// stderr does.
void SoundDeviceClose() {
  Opened = 0;
  Playing = 0;
  PageSoundStop();
  const uint32_t underruns = SoundRingUnderruns();
  if (underruns != 0)
    std::fprintf(stderr, "zem: the sound fell behind %u time%s\n", underruns, underruns == 1 ? "" : "s");
}

uint32_t SoundDeviceUnderruns() { return SoundRingUnderruns(); }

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
  PlaySoundRing(Passed, frames * SoundFrameBytes);
  if (StreamRoutine && setjmp(PassEnded) == 0) {
    InsidePass = 1;
    StreamRoutine();
    // The routine returned without sleeping: it was asked to end.
    StreamRoutine = nullptr;
  }
  InsidePass = 0;
  PageSoundFeed(Passed, static_cast<int32_t>(frames));
}
