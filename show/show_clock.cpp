// The show's clock, in whole counter ticks.
#include "show/show_clock.h"

ShowClock StartShowClock(int64_t frequency) { return {frequency > 0 ? frequency : 1, 0}; }

namespace {

// Lets `units` (1 / (60 x frequency) seconds each, none negative) pass and
// returns the updates now due.
int32_t PassUnits(ShowClock& clock, int64_t units) {
  clock.ahead += units;
  int32_t due = 0;
  while (clock.ahead > 0) {
    clock.ahead -= clock.frequency;
    ++due;
  }
  return due;
}

}  // namespace

int32_t AdvanceShowClock(ShowClock& clock, int64_t ticks) {
  const int64_t frequency = clock.frequency;
  // A quarter second in the clock's units; a count beyond a whole second is
  // cut before it is scaled, so that no count can overflow.
  const int64_t most = MostUpdatesPerFrame * frequency;
  int64_t units = 0;
  if (ticks > frequency)
    units = most;
  else if (ticks > 0)
    units = ticks * ShowUpdatesPerSecond < most ? ticks * ShowUpdatesPerSecond : most;
  return PassUnits(clock, units);
}

int32_t AdvanceShowClockFully(ShowClock& clock, int64_t ticks) {
  const int64_t frequency = clock.frequency;
  const int64_t passed = ticks > frequency ? frequency : ticks > 0 ? ticks : 0;
  return PassUnits(clock, passed * ShowUpdatesPerSecond);
}

int64_t FrameReachingUpdate(const ShowClock& clock, int64_t lap, int64_t update) {
  // The first frame f with (f + 1) x lap x 60 >= (update + 1) x frequency.
  const int64_t frameUnits = lap * ShowUpdatesPerSecond;
  return ((update + 1) * clock.frequency + frameUnits - 1) / frameUnits - 1;
}

float ShowClockBetween(const ShowClock& clock) {
  if (clock.ahead == 0) return 1.0f;
  return static_cast<float>(1.0 + static_cast<double>(clock.ahead) / static_cast<double>(clock.frequency));
}
