// Progress lines and the memory figure.
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>

#include "tools/common/standard_output.h"
#include "tools/zem-soak/soak.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point LastShown;
bool Shown = false;

}  // namespace

// Read once the allocator has handed its free pages back, so that the
// figure follows what is live rather than which free heap pages the
// driver's per-frame blocks have touched so far.
long ResidentKiB() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  long pages = 0, resident = 0;
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(file);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void ShowProgress(const char* what, double done, double total) {
  const Clock::time_point now = Clock::now();
  if (now - LastShown < std::chrono::seconds(1)) return;
  LastShown = now;
  // The figures come at the end of a long run: a reader that has gone by
  // then ends it now.
  CheckStandardOutputReader();
  if (!isatty(STDERR_FILENO)) return;
  Shown = true;
  std::fprintf(stderr, "\rzem-soak: %s %.1f%%   ", what, total > 0 ? 100.0 * done / total : 100.0);
}

void EndProgress() {
  if (Shown) std::fprintf(stderr, "\r%60s\r", "");
  Shown = false;
}
