// SDL backend: zero-filled memory blocks and the performance counter.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <cstdlib>

void* AllocZeroedBlock(size_t size) { return std::calloc(1, size); }

void FreeBlock(void* block) { std::free(block); }

int64_t PlatformCounter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

int64_t PlatformCounterFrequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }
