// The frame timer: counter ticks between laps from the high-resolution
// counter.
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

int64_t FrameTimerFrequency() { return TimerFrequency; }

int64_t LapFrameTicks() {
  const int64_t now = PlatformCounter();
  const int64_t ticks = now - TimerMark;
  TimerMark = now;
  return ticks;
}

float LapFrameTimer() {
  // The tick difference and the frequency are divided in double, and the
  // quotient is rounded once to single precision.
  const double seconds = static_cast<double>(LapFrameTicks()) / static_cast<double>(TimerFrequency);
  return static_cast<float>(seconds);
}
