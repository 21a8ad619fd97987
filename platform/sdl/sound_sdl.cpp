// SDL2 sound device: the audio callback plays the ring of sound_ring.h and
// moves its play cursor on, so the ring behaves like a looping DirectSound
// buffer. The streaming thread is an SDL thread. A device that SDL reports
// removed is replaced, opened on a thread of its own (sound_sdl.h).
#include "platform/sdl/sound_sdl.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/sound_device.h"
#include "platform/sound_ring.h"

namespace {

// Tries of the default device are at least this far apart, the first one
// after the intro's start included, so that a device that fails as soon as
// it opens is not opened again and again.
constexpr uint32_t RetryMilliseconds = 1000;
// While a try is under way, how often a wait for events looks for its end.
constexpr int32_t TryWatchMilliseconds = 100;

// From SoundDeviceOpen to SoundDeviceClose, whether or not a device plays
// the ring meanwhile; the streaming thread reads it.
std::atomic<int> RingOpen{0};
// The main thread's own: the device playing the ring (0 while lost),
// whether it should play and whether it was lost and waits for another.
SDL_AudioDeviceID Device;
int Playing;
int Lost;
SDL_Thread* Thread;
void (*ThreadRoutine)();

// The reopening thread, which runs while a lost device has no replacement:
// it tries the default device once a second and hands the main thread the
// device it opened, paused, through Reopened. The main thread starts it,
// takes the device and joins it; the open itself, which a sound server can
// take a good part of a second to answer, never runs on the frame loop.
SDL_Thread* Reopener;
std::atomic<int> StopReopening{0};
std::atomic<SDL_AudioDeviceID> Reopened{0};
// When the default device was last opened or tried (SDL ticks).
std::atomic<uint32_t> LastTry{0};
SoundDeviceOpener Opener;

void SDLCALL PlayRing(void*, Uint8* stream, int length) { PlaySoundRing(stream, static_cast<uint32_t>(length)); }

// At the program's end, one line on stderr when the sound fell behind.
void ReportUnderruns() {
  const uint32_t underruns = SoundRingUnderruns();
  if (underruns != 0) {
    std::fprintf(stderr, "zem: the sound fell behind %u time%s\n", underruns, underruns == 1 ? "" : "s");
  }
}

int SDLCALL RunThread(void*) {
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  ThreadRoutine();
  return 0;
}

// Opens the default device, paused, onto the ring; 0 when it cannot.
SDL_AudioDeviceID OpenDefaultDevice() {
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = static_cast<int>(SoundSampleRate);
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  // 441 frames: the callback moves the cursor in steps of 10 ms.
  want.samples = 441;
  want.callback = PlayRing;
  SDL_AudioSpec have;
  LastTry.store(SDL_GetTicks());
  return Opener ? Opener(&want, &have) : SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

int SDLCALL Reopen(void*) {
  while (!StopReopening.load()) {
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), LastTry.load() + RetryMilliseconds)) {
      SDL_Delay(10);
      continue;
    }
    const SDL_AudioDeviceID device = OpenDefaultDevice();
    if (device != 0) {
      Reopened.store(device);
      return 0;
    }
  }
  return 0;
}

// Ends the reopening thread, if one runs, once its try under way is over;
// a device it opened that nobody took is closed.
void StopReopener() {
  if (Reopener == nullptr) return;
  StopReopening.store(1);
  SDL_WaitThread(Reopener, nullptr);
  Reopener = nullptr;
  if (const SDL_AudioDeviceID device = Reopened.exchange(0)) SDL_CloseAudioDevice(device);
}

// The device the reopening thread opened, if it has, in the lost one's
// place.
void TakeReopenedDevice() {
  const SDL_AudioDeviceID device = Reopened.exchange(0);
  if (device == 0) return;
  SDL_WaitThread(Reopener, nullptr);
  Reopener = nullptr;
  Device = device;
  Lost = 0;
  if (Playing) SDL_PauseAudioDevice(Device, 0);
  std::fprintf(stderr, "zem: the sound is back\n");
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
  // The ring is silent before the callback can first run.
  ResetSoundRing();
  Device = OpenDefaultDevice();
  if (Device == 0) {
    std::fprintf(stderr, "zem: no sound device (%s); running silent\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  static const int reporting = std::atexit(ReportUnderruns);
  static_cast<void>(reporting);
  Playing = 0;
  Lost = 0;
  RingOpen.store(1);
  return 1;
}

int SoundDevicePlay() {
  if (!RingOpen.load()) return 0;
  Playing = 1;
  if (Device != 0) SDL_PauseAudioDevice(Device, 0);
  return 1;
}

int SoundDeviceGetPlayCursor(uint32_t* cursor) {
  if (!RingOpen.load(std::memory_order_acquire)) return 0;
  *cursor = SoundRingCursor();
  return 1;
}

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes,
                    uint8_t** second, uint32_t* secondBytes) {
  if (!RingOpen.load(std::memory_order_acquire)) return 0;
  return LockSoundRing(offset, bytes, first, firstBytes, second, secondBytes);
}

void SoundDeviceUnlock(uint8_t*, uint32_t, uint8_t*, uint32_t) { UnlockSoundRing(); }

uint32_t SoundDeviceUnderruns() { return SoundRingUnderruns(); }

void SoundDeviceClose() {
  if (!RingOpen.load()) return;
  RingOpen.store(0);
  StopReopener();
  if (Device != 0) SDL_CloseAudioDevice(Device);
  Device = 0;
  Playing = 0;
  Lost = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---------------------------------------------------------------------------
// A removed device, replaced
// ---------------------------------------------------------------------------

// SDL keeps calling a removed device's callback into nothing until it is
// closed; once it is, nothing plays the ring and its cursor stands still.
// What was mixed for the lost device is dropped, and the new one takes the
// ring where the cursor stands: silence until the writer's next refill
// comes round, then the music from the writer's place. The ring's counts
// run on, and SDL's audio subsystem stays up throughout.
void WatchSoundDevice(const SDL_Event& event) {
  if (event.type != SDL_AUDIODEVICEREMOVED || event.adevice.iscapture || Device == 0 ||
      event.adevice.which != Device)
    return;
  SDL_CloseAudioDevice(Device);
  Device = 0;
  DropSoundRing();
  Lost = 1;
  std::fprintf(stderr, "zem: the sound device was lost; trying the default device every second\n");
  StopReopening.store(0);
  Reopener = SDL_CreateThread(Reopen, "zem-sound-reopen", nullptr);
  // Without a thread to try, the intro runs silent from here.
  if (Reopener == nullptr) std::fprintf(stderr, "zem: cannot try the default device (%s)\n", SDL_GetError());
}

void RetrySoundDevice() {
  if (Lost) TakeReopenedDevice();
}

int32_t SoundDeviceRetryWait() {
  if (!Lost || Reopener == nullptr) return -1;
  if (Reopened.load() != 0) return 0;
  const int32_t left = static_cast<int32_t>(LastTry.load() + RetryMilliseconds - SDL_GetTicks());
  return left > 0 ? left : TryWatchMilliseconds;
}

void SetSoundDeviceOpener(SoundDeviceOpener open) { Opener = open; }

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
