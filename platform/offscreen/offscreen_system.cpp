// Offscreen backend: memory blocks and the counter, from the C++ runtime.
#include "platform/platform.h"

#include <chrono>
#include <cstdlib>

void* AllocZeroedBlock(size_t size) { return std::calloc(1, size); }

void FreeBlock(void* block) { std::free(block); }

int64_t PlatformCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t PlatformCounterFrequency() { return 1000000000; }
