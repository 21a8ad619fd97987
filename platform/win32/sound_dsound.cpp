// DirectSound sound device: one looping secondary buffer of 44100 bytes of
// 16-bit stereo at 44100 Hz, with the cooperative level set on the intro's
// window. The streaming thread is a Win32 thread above normal priority.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "platform/sound_device.h"

namespace {

IDirectSound* SoundObject;
IDirectSoundBuffer* SoundBuffer;
WAVEFORMATEX WaveFormat;
DSBUFFERDESC BufferDescription;
HANDLE ThreadHandle;
DWORD ThreadIdentifier;
void (*ThreadRoutine)();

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
  return 1;
}

int SoundDevicePlay() {
  if (!SoundBuffer) return 0;
  return SoundBuffer->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
}

int SoundDeviceGetPlayCursor(uint32_t* cursor) {
  DWORD play = 0;
  if (!SoundBuffer || SoundBuffer->GetCurrentPosition(&play, nullptr) != DS_OK) return 0;
  *cursor = play;
  return 1;
}

int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes,
                    uint8_t** second, uint32_t* secondBytes) {
  if (!SoundBuffer) return 0;
  void* a = nullptr;
  void* b = nullptr;
  DWORD aBytes = 0;
  DWORD bBytes = 0;
  if (SoundBuffer->Lock(offset, bytes, &a, &aBytes, &b, &bBytes, 0) != DS_OK) return 0;
  *first = static_cast<uint8_t*>(a);
  *firstBytes = aBytes;
  *second = static_cast<uint8_t*>(b);
  *secondBytes = bBytes;
  return 1;
}

void SoundDeviceUnlock(uint8_t* first, uint32_t firstBytes, uint8_t* second, uint32_t secondBytes) {
  if (SoundBuffer) SoundBuffer->Unlock(first, firstBytes, second, secondBytes);
}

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
