// SDL2 sound device: the audio callback plays a 44100-byte ring and moves the
// play cursor on as it consumes it, so the ring behaves like a looping
// DirectSound buffer. The streaming thread is an SDL thread.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/sound_device.h"

namespace {

alignas(4) uint8_t Ring[SoundBufferBytes];
// Where the callback reads next; always a whole number of frames.
std::atomic<uint32_t> Cursor{0};
SDL_AudioDeviceID Device;
SDL_Thread* Thread;
void (*ThreadRoutine)();

void SDLCALL PlayRing(void*, Uint8* stream, int length) {
  uint32_t cursor = Cursor.load(std::memory_order_relaxed);
  uint32_t left = static_cast<uint32_t>(length);
  while (left > 0) {
    uint32_t chunk = SoundBufferBytes - cursor;
    if (chunk > left) chunk = left;
    std::memcpy(stream, Ring + cursor, chunk);
    stream += chunk;
    left -= chunk;
    cursor = (cursor + chunk) % SoundBufferBytes;
  }
  Cursor.store(cursor, std::memory_order_release);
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

int SoundDeviceOpen(void*) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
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
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  std::memset(Ring, 0, sizeof Ring);
  Cursor.store(0);
  return 1;
}

int SoundDevicePlay() {
  if (Device == 0) return 0;
  SDL_PauseAudioDevice(Device, 0);
  return 1;
}

int SoundDeviceGetPlayCursor(uint32_t* cursor) {
  if (Device == 0) return 0;
  *cursor = Cursor.load(std::memory_order_acquire);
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

void SoundDeviceUnlock(uint8_t*, uint32_t, uint8_t*, uint32_t) {}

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
