// The stopwatch's clock, its laps and the processor time.
#include "tools/zem-capture/stopwatch.h"

#include <chrono>
#include <sys/resource.h>

namespace {

// Seconds kept per lap, indexed by CaptureLap; zero at start as namespace-level statics.
double Laps[LapCount];

}  // namespace

// Only differences between readings mean anything, since steady_clock's epoch is unspecified.
double StopwatchNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double AddLap(CaptureLap lap, double start) {
  const double now = StopwatchNow();
  Laps[lap] += now - start;
  return now;
}

double LapSeconds(CaptureLap lap) { return Laps[lap]; }

// User plus system time; seconds and microseconds are summed separately, then joined.
double ProcessorSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
