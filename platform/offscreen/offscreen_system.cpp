// Offscreen backend: memory blocks and the counter, from the C++ runtime.
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"

#include <chrono>
#include <cstdlib>

namespace {

// Blocks still granted before AllocZeroedBlock starts to fail; -1: never fails.
int BlocksBeforeFailure = -1;

}  // namespace

void OffscreenFailBlocksAfter(int granted) { BlocksBeforeFailure = granted; }

void* AllocZeroedBlock(size_t size) {
  if (BlocksBeforeFailure == 0) return nullptr;
  if (BlocksBeforeFailure > 0) --BlocksBeforeFailure;
  return std::calloc(1, size);
}

void FreeBlock(void* block) { std::free(block); }

int64_t PlatformCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t PlatformCounterFrequency() { return 1000000000; }
