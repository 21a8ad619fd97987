// The frame pacer: a wait for messages with a timeout where the swap does
// not wait for the vertical blank.
#include "app/shell.h"
#include "platform/platform.h"

namespace {

// The rate assumed when the display does not tell its own.
constexpr int32_t AssumedRefreshRate = 60;

// The counter ticks of one refresh period of the display.
int64_t RefreshPeriod(int64_t frequency) {
  const int32_t rate = PlatformRefreshRate();
  return frequency / (rate > 0 ? rate : AssumedRefreshRate);
}

}  // namespace

FramePacer StartFramePacer(int64_t frequency) {
  FramePacer pacer = {};
  pacer.frequency = frequency > 0 ? frequency : 1;
  pacer.period = RefreshPeriod(pacer.frequency);
  pacer.due = PlatformCounter();
  return pacer;
}

int WaitForFrame(FramePacer& pacer) {
  const int64_t now = PlatformCounter();
  if (pacer.pacing && now < pacer.due) {
    // Whole milliseconds, rounded down: a wait never ends late by its own
    // rounding, and less than one is not waited.
    const int64_t milliseconds = (pacer.due - now) * 1000 / pacer.frequency;
    if (milliseconds > 0) {
      PlatformWaitMessageFor(static_cast<int32_t>(milliseconds));
      return 1;
    }
  }
  pacer.frameStart = now;
  // Paced frames keep to the display's cadence; one that starts more than a
  // period late, or unpaced, starts a new one.
  const bool onCadence = pacer.pacing && now - pacer.due < pacer.period;
  pacer.due = (onCadence ? pacer.due : now) + pacer.period;
  return 0;
}

void NoteSwap(FramePacer& pacer) {
  pacer.busy += PlatformCounter() - pacer.frameStart;
  if (++pacer.frames < PacingWindow) return;
  // A swap that waits for the vertical blank makes each frame last a
  // period on average, however early single swaps come back (compositors
  // return some at once); three quarters of it over the window is no wait.
  pacer.period = RefreshPeriod(pacer.frequency);
  pacer.pacing = pacer.busy * 4 < static_cast<int64_t>(PacingWindow) * pacer.period * 3;
  pacer.busy = 0;
  pacer.frames = 0;
}
