// SDL2 sound device: the audio callback plays a 44100-byte ring and moves the
// play cursor on as it consumes it, so the ring behaves like a looping
// DirectSound buffer. The streaming thread is an SDL thread.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound_device.h"

namespace {

alignas(4) uint8_t Ring[SoundBufferBytes];
// Bytes the callback has played since the device opened; the play cursor is
// this count round the ring, always a whole number of frames.
std::atomic<uint64_t> Played{0};
// The count up to which the ring holds sound the writer has refilled: a
// refill at play count p leaves fresh sound up to p plus the ring's size.
// 0 until the first refill.
std::atomic<uint64_t> FreshUntil{0};
// The writer's play count at its last cursor read (its own thread only).
uint64_t PlayedAtCursor;
// The stall last counted, by its FreshUntil, so that one stall counts once.
uint64_t StallCounted;
std::atomic<uint32_t> Underruns{0};
SDL_AudioDeviceID Device;
SDL_Thread* Thread;
void (*ThreadRoutine)();

void SDLCALL PlayRing(void*, Uint8* stream, int length) {
  const uint64_t played = Played.load(std::memory_order_relaxed);
  const uint64_t fresh = FreshUntil.load(std::memory_order_acquire);
  if (fresh != 0 && played + static_cast<uint64_t>(length) > fresh && StallCounted != fresh) {
    StallCounted = fresh;
    Underruns.fetch_add(1, std::memory_order_relaxed);
  }
  uint32_t cursor = static_cast<uint32_t>(played % SoundBufferBytes);
  uint32_t left = static_cast<uint32_t>(length);
  while (left > 0) {
    uint32_t chunk = SoundBufferBytes - cursor;
    if (chunk > left) chunk = left;
    std::memcpy(stream, Ring + cursor, chunk);
    stream += chunk;
    left -= chunk;
    cursor = (cursor + chunk) % SoundBufferBytes;
  }
  Played.store(played + static_cast<uint64_t>(length), std::memory_order_release);
}

// At the program's end, one line on stderr when the sound fell behind.
void ReportUnderruns() {
  const uint32_t underruns = Underruns.load(std::memory_order_relaxed);
  if (underruns != 0) {
    std::fprintf(stderr, "zem: the sound fell behind %u time%s\n", underruns, underruns == 1 ? "" : "s");
  }
}

int SDLCALL RunThread(void*) {
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  ThreadRoutine();
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------

// Without a device the show runs silent; the one line on stderr says why.
int SoundDeviceOpen(void*) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "zem: no sound device (%s); running silent\n", SDL_GetError());
    return 0;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = static_cast<int>(SoundSampleRate);
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  // 441 frames: the callback moves the cursor in steps of 10 ms.
  want.samples = 441;
  want.callback = PlayRing;
  SDL_AudioSpec have;
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Device == 0) {
    std::fprintf(stderr, "zem: no sound device (%s); running silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  static const int reporting = std::atexit(ReportUnderruns);
  static_cast<void>(reporting);
  std::memset(Ring, 0, sizeof Ring);
  Played.store(0);
  FreshUntil.store(0);
  PlayedAtCursor = 0;
  StallCounted = 0;
  Underruns.store(0);
  return 1;
}

int SoundDevicePlay() {
  if (Device == 0) return 0;
  SDL_PauseAudioDevice(Device, 0);
  return 1;
}

int SoundDeviceGetPlayCursor(uint32_t* cursor) {
  if (Device == 0) return 0;
  PlayedAtCursor = Played.load(std::memory_order_acquire);
  *cursor = static_cast<uint32_t>(PlayedAtCursor % SoundBufferBytes);
  return 1;
}

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes,
                    uint8_t** second, uint32_t* secondBytes) {
  if (Device == 0 || bytes == 0 || bytes > SoundBufferBytes || offset >= SoundBufferBytes) return 0;
  // The writer only touches bytes the callback has already played, so the
  // ring needs no lock of its own.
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

// The writer has refilled everything up to the cursor it last read.
void SoundDeviceUnlock(uint8_t*, uint32_t, uint8_t*, uint32_t) {
  FreshUntil.store(PlayedAtCursor + SoundBufferBytes, std::memory_order_release);
}

uint32_t SoundDeviceUnderruns() { return Underruns.load(std::memory_order_relaxed); }

void SoundDeviceClose() {
  if (Device == 0) return;
  SDL_CloseAudioDevice(Device);
  Device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---------------------------------------------------------------------------
// Thread
// ---------------------------------------------------------------------------

int StartSoundThread(void (*routine)()) {
  ThreadRoutine = routine;
  Thread = SDL_CreateThread(RunThread, "zem-audio", nullptr);
  return Thread != nullptr;
}

void JoinSoundThread() {
  if (!Thread) return;
  SDL_WaitThread(Thread, nullptr);
  Thread = nullptr;
}

void SoundSleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }
