// The frame timer: seconds between laps from the high-resolution counter.
#include "app/shell.h"
#include "platform/platform.h"

namespace {

int64_t TimerFrequency = 1;
int64_t TimerMark = 0;

}  // namespace

void StartFrameTimer() {
  // The frequency is read anew at every start.
  TimerFrequency = PlatformCounterFrequency();
  TimerMark = PlatformCounter();
}

float LapFrameTimer() {
  const int64_t now = PlatformCounter();
  // The tick difference and the frequency are divided in double, and the
  // quotient is rounded once to single precision.
  const double seconds = static_cast<double>(now - TimerMark) / static_cast<double>(TimerFrequency);
  TimerMark = now;
  return static_cast<float>(seconds);
}
