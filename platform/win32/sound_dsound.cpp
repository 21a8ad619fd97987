// DirectSound sound device: one looping secondary buffer of 44100 bytes of
// 16-bit stereo at 44100 Hz, with the cooperative level set on the intro's
// window, restored and played again when another program has taken it, and
// played again when it is found stopped. The streaming thread is a Win32
// thread above normal priority.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "platform/sound_device.h"
#include "platform/win32/sound_dsound_hook.h"

namespace {

IDirectSound* SoundObject;
IDirectSoundBuffer* SoundBuffer;
WAVEFORMATEX WaveFormat;
DSBUFFERDESC BufferDescription;
HANDLE ThreadHandle;
DWORD ThreadIdentifier;
void (*ThreadRoutine)();

// Underruns. The buffer's play cursor only says where it stands in the
// buffer, not how many turns it has made, so the writer's clock tells: when
// more than a whole buffer's worth of time has passed between the cursor
// read of one refill and the next read, the buffer has played round past
// the refilled sound. Only the streaming thread touches these but the count.
LARGE_INTEGER CounterFrequency;
LARGE_INTEGER RefilledAt;   // counter at the cursor read of the last refill
LARGE_INTEGER CursorReadAt; // counter at the last cursor read
DWORD RefilledCursor;       // that refill's cursor
DWORD LastCursor;
int Refilled;               // 1 once a refill has happened since the last stall check
volatile LONG Underruns;

// Checks, at each cursor read, whether the buffer went round past what the
// last refill left: the bytes played since then are the cursor's move plus
// whole turns, and the elapsed time says how many turns there were.
void CountUnderrun(DWORD cursor, LARGE_INTEGER now) {
  if (!Refilled || CounterFrequency.QuadPart == 0) return;
  const double seconds = static_cast<double>(now.QuadPart - RefilledAt.QuadPart) /
                         static_cast<double>(CounterFrequency.QuadPart);
  const double elapsedBytes = seconds * SoundSampleRate * SoundFrameBytes;
  const DWORD moved = (cursor + SoundBufferBytes - RefilledCursor) % SoundBufferBytes;
  // The nearest whole number of turns that fits the time.
  const double turns = (elapsedBytes - moved) / SoundBufferBytes + 0.5;
  if (turns >= 1.0) {
    InterlockedIncrement(&Underruns);
    // One stall counts once: wait for the next refill.
    Refilled = 0;
  }
}

// A lost buffer (another program took the device) is restored at once, and
// a buffer found stopped after the device was asked to play is played
// again; while either fails, it is tried again at most this often.
constexpr DWORD RetryIntervalMilliseconds = 1000;
DWORD RetriedAt;
int RetryFailing;
// 1 once SoundDevicePlay has been called on the open buffer.
int PlayWanted;
// 1 while a restored buffer stands stopped because it would not play: the
// writer's cursor may have moved before the stop, but nothing is written
// into a stopped buffer (the refill when it plays again would pass over
// it); its status brings it back.
int StoppedAfterRestore;

BufferHook Hook;

// The hook's answer in place of the buffer's, or DS_OK to let the buffer
// answer.
HRESULT Faulted(BufferCall call, const void* data = nullptr, DWORD bytes = 0) {
  if (Hook == nullptr) return DS_OK;
  switch (Hook(call, static_cast<const uint8_t*>(data), bytes)) {
    case BufferAnswer::Fail: return E_FAIL;
    case BufferAnswer::Lost: return DSERR_BUFFERLOST;
    default: return DS_OK;
  }
}

enum class BufferStatus { Playing, Stopped, Lost, Unknown };

BufferStatus ReadStatus() {
  DWORD status = 0;
  const HRESULT hooked = Faulted(BufferCall::GetStatus);
  if (hooked == DSERR_BUFFERLOST) return BufferStatus::Lost;
  if (hooked != DS_OK || SoundBuffer->GetStatus(&status) != DS_OK) return BufferStatus::Unknown;
  if (status & DSBSTATUS_BUFFERLOST) return BufferStatus::Lost;
  return (status & DSBSTATUS_PLAYING) ? BufferStatus::Playing : BufferStatus::Stopped;
}

// 1 when a retry may be made now: at once after a success, then at most
// once per interval while retries fail.
int RetryDue() {
  const DWORD now = GetTickCount();
  if (RetryFailing && now - RetriedAt < RetryIntervalMilliseconds) return 0;
  RetriedAt = now;
  RetryFailing = 1;
  return 1;
}

// Plays the buffer from where it stands; 1 when it plays. What it held is
// stale: the writer refills all of it.
int PlayAgain() {
  HRESULT result = Faulted(BufferCall::Play);
  if (result == DS_OK) result = SoundBuffer->Play(0, 0, DSBPLAY_LOOPING);
  if (result != DS_OK) return 0;
  RetryFailing = 0;
  StoppedAfterRestore = 0;
  // The stall count starts again with the next refill.
  Refilled = 0;
  return 1;
}

// Gives a lost buffer its memory back and plays it again; 1 when it plays.
// Its contents are gone: the writer refills all of it. Where the restore
// works but the play does not, the buffer is left stopped, and its status
// brings it back to PlayAgain.
int RestoreBuffer() {
  if (!RetryDue()) return 0;
  // A lost buffer has stopped; the stop makes sure a restored one that
  // does not play again says so.
  SoundBuffer->Stop();
  HRESULT result = Faulted(BufferCall::Restore);
  if (result == DS_OK) result = SoundBuffer->Restore();
  if (result != DS_OK) return 0;
  if (PlayAgain()) return 1;
  StoppedAfterRestore = 1;
  return 0;
}

// The buffer's status where the writer finds nothing to do (a lost or
// stopped buffer's cursor stands still): lost, it is restored; stopped
// although the device plays, it is played again. SoundLockLost when it
// plays again, 0 otherwise.
int RecoverBuffer() {
  switch (ReadStatus()) {
    case BufferStatus::Lost: return RestoreBuffer() ? SoundLockLost : 0;
    case BufferStatus::Stopped: return PlayWanted && RetryDue() && PlayAgain() ? SoundLockLost : 0;
    case BufferStatus::Playing:
      // Played again by something else while it stood stopped: what it
      // holds is stale.
      if (!StoppedAfterRestore) return 0;
      StoppedAfterRestore = 0;
      return SoundLockLost;
    default: return 0;
  }
}

DWORD WINAPI RunThread(LPVOID) {
  ThreadRoutine();
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Device
// ---------------------------------------------------------------------------

int SoundDeviceOpen(void* window) {
  if (DirectSoundCreate(nullptr, &SoundObject, nullptr) != DS_OK) return 0;
  if (SoundObject->SetCooperativeLevel(static_cast<HWND>(window), DSSCL_EXCLUSIVE) != DS_OK) return 0;

  WaveFormat.wFormatTag = WAVE_FORMAT_PCM;
  WaveFormat.nChannels = 2;
  WaveFormat.nSamplesPerSec = SoundSampleRate;
  WaveFormat.nAvgBytesPerSec = SoundSampleRate * SoundFrameBytes;
  WaveFormat.nBlockAlign = SoundFrameBytes;
  WaveFormat.wBitsPerSample = 16;
  WaveFormat.cbSize = 0;

  BufferDescription.dwSize = sizeof(DSBUFFERDESC);
  BufferDescription.dwFlags = DSBCAPS_STICKYFOCUS;
  BufferDescription.dwBufferBytes = SoundBufferBytes;
  BufferDescription.dwReserved = 0;
  BufferDescription.lpwfxFormat = &WaveFormat;
  BufferDescription.guid3DAlgorithm = GUID{};
  if (SoundObject->CreateSoundBuffer(&BufferDescription, &SoundBuffer, nullptr) != DS_OK) return 0;
  QueryPerformanceFrequency(&CounterFrequency);
  Refilled = 0;
  Underruns = 0;
  RetryFailing = 0;
  PlayWanted = 0;
  StoppedAfterRestore = 0;
  return 1;
}

int SoundDevicePlay() {
  if (!SoundBuffer) return 0;
  PlayWanted = 1;
  return SoundBuffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
}

int SoundDeviceGetPlayCursor(uint32_t* cursor) {
  DWORD play = 0;
  if (!SoundBuffer || Faulted(BufferCall::GetPosition) != DS_OK ||
      SoundBuffer->GetCurrentPosition(&play, nullptr) != DS_OK)
    return 0;
  QueryPerformanceCounter(&CursorReadAt);
  CountUnderrun(play, CursorReadAt);
  LastCursor = play;
  *cursor = play;
  return 1;
}

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes,
                    uint8_t** second, uint32_t* secondBytes) {
  if (!SoundBuffer) return 0;
  // Not every DirectSound refuses an empty lock (wine grants one). A lost
  // or stopped buffer's cursor stands still and the writer asks for
  // nothing: its status tells.
  if (bytes == 0 || StoppedAfterRestore) return RecoverBuffer();
  void* a = nullptr;
  void* b = nullptr;
  DWORD aBytes = 0;
  DWORD bBytes = 0;
  HRESULT result = Faulted(BufferCall::Lock, nullptr, bytes);
  if (result == DS_OK) result = SoundBuffer->Lock(offset, bytes, &a, &aBytes, &b, &bBytes, 0);
  if (result == DSERR_BUFFERLOST) return RestoreBuffer() ? SoundLockLost : 0;
  if (result != DS_OK) return 0;
  *first = static_cast<uint8_t*>(a);
  *firstBytes = aBytes;
  *second = static_cast<uint8_t*>(b);
  *secondBytes = bBytes;
  return 1;
}

void SoundDeviceUnlock(uint8_t* first, uint32_t firstBytes, uint8_t* second, uint32_t secondBytes) {
  if (!SoundBuffer) return;
  Faulted(BufferCall::Unlock, first, firstBytes);
  if (second != nullptr) Faulted(BufferCall::Unlock, second, secondBytes);
  SoundBuffer->Unlock(first, firstBytes, second, secondBytes);
  // Everything up to the last cursor read is refilled.
  RefilledAt = CursorReadAt;
  RefilledCursor = LastCursor;
  Refilled = 1;
}

uint32_t SoundDeviceUnderruns() { return static_cast<uint32_t>(InterlockedCompareExchange(&Underruns, 0, 0)); }

void SoundDeviceClose() {
  if (SoundBuffer) {
    SoundBuffer->Stop();
    SoundBuffer->Release();
    SoundBuffer = nullptr;
  }
  if (SoundObject) {
    SoundObject->Release();
    SoundObject = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Thread
// ---------------------------------------------------------------------------

int StartSoundThread(void (*routine)()) {
  ThreadRoutine = routine;
  ThreadHandle = CreateThread(nullptr, 0, RunThread, nullptr, 0, &ThreadIdentifier);
  if (!ThreadHandle) return 0;
  SetThreadPriority(ThreadHandle, THREAD_PRIORITY_ABOVE_NORMAL);
  return 1;
}

void JoinSoundThread() {
  if (!ThreadHandle) return;
  WaitForSingleObject(ThreadHandle, INFINITE);
  CloseHandle(ThreadHandle);
  ThreadHandle = nullptr;
}

void SoundSleep(uint32_t milliseconds) { Sleep(milliseconds); }

void SetBufferHook(BufferHook hook) { Hook = hook; }
