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
  pacer.followsDisplay = PlatformSwapFollowsDisplay() ? 1 : 0;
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

void SwapFrame(FramePacer& pacer) {
  const int64_t swapped = PlatformCounter();
  PlatformSwapBuffers();
  const int64_t shown = PlatformCounter();
  pacer.busy += shown - pacer.frameStart;
  pacer.held += shown - swapped;
  if (++pacer.frames < PacingWindow) return;
  // Over the window, the frames' cadence without the pacer's own waits,
  // and the share of it the swap held them for. Frames that come no faster
  // than three quarters of a period of the display's rate (told, else
  // assumed) need no pacing. Faster frames whose swap held them for a
  // quarter of their time or more come at the blanks of a display faster
  // than the rate says: a compositor may let single swaps through at once,
  // but over a window the swap keeps them to its blanks. Only frames that
  // neither the display's rate nor the swap holds back are paced, to the
  // rate told, else to the one assumed. Where the swap is the display's own
  // clock nothing is paced.
  pacer.period = RefreshPeriod(pacer.frequency);
  const bool faster = pacer.busy * 4 < static_cast<int64_t>(PacingWindow) * pacer.period * 3;
  const bool swapHolds = pacer.held * 4 >= pacer.busy;
  pacer.pacing = !pacer.followsDisplay && faster && !swapHolds;
  pacer.busy = 0;
  pacer.held = 0;
  pacer.frames = 0;
}
