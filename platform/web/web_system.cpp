// Web backend: memory blocks and the clock. The counter is the page's
// high-resolution clock in microseconds with the time the page spent hidden
// taken out, so that a show paused in a hidden tab goes on where it stopped.
#include "platform/platform.h"

#include <emscripten.h>

#include <cstdlib>

EM_JS(double, PageClockMicroseconds, (), { return Module.zem.clock(); });

void* AllocZeroedBlock(size_t size) { return std::calloc(1, size); }
void FreeBlock(void* block) { std::free(block); }

int64_t PlatformCounter() { return static_cast<int64_t>(PageClockMicroseconds()); }
int64_t PlatformCounterFrequency() { return 1000000; }
