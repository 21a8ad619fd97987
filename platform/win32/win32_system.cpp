// Windows backend: zero-filled memory blocks and the performance counter.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

void* AllocZeroedBlock(size_t size) {
  // GMEM_ZEROINIT without GMEM_MOVEABLE: fixed memory, usable as a pointer.
  return reinterpret_cast<void*>(GlobalAlloc(GMEM_ZEROINIT, size));
}

void FreeBlock(void* block) { GlobalFree(reinterpret_cast<HGLOBAL>(block)); }

int64_t PlatformCounter() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

int64_t PlatformCounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}
