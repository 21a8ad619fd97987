// The show's clock: the show moves in updates of one sixtieth of a second of
// show time, whatever the rate at which frames are drawn. The frame loop
// (app/) and the tools that stand in for it (zem-capture, its plan,
// zem-soak) let the time of each frame pass on it, run the updates it says
// are due and draw the frame between the newest two.
#pragma once

#include <cstdint>

// Updates per second of show time, and the step each moves the show by.
constexpr int32_t ShowUpdatesPerSecond = 60;
constexpr float ShowStep = static_cast<float>(1.0 / 60);
// The most show time one frame of the live loop carries: a quarter of a
// second, 15 updates. Beyond it time is dropped, so that after a stall while
// the window is active (a slow frame, a suspend, a window drag, a debugger)
// the show goes on near where it stood. The time a window spends minimised
// or switched away from never reaches the clock: the frame loop drops it.
constexpr int32_t MostUpdatesPerFrame = ShowUpdatesPerSecond / 4;

struct ShowClock {
  // Ticks of the caller's counter per second; positive.
  int64_t frequency;
  // Show time beyond the newest update, in units of 1 / (60 x frequency)
  // seconds, so that one update is `frequency` of them and any whole tick
  // count is exact. After each advance it lies in (-frequency, 0].
  int64_t ahead;
};

// A clock at show time 0, before the first update, counting `frequency`
// ticks per second.
ShowClock StartShowClock(int64_t frequency);

// Lets `ticks` of the counter pass on the clock (a negative count as none,
// more than a quarter second as a quarter second) and returns the updates
// now due, 0 to MostUpdatesPerFrame: those up to and including the first
// at or after the new show time. The caller runs each with UpdateShow
// (ShowStep).
int32_t AdvanceShowClock(ShowClock& clock, int64_t ticks);

// The tools' frames of a fixed rate (zem-capture, its plan, zem-soak), whose
// sound runs at their own pace rather than the wall clock's: each frame
// carries exactly its time of show time, at any rate from one frame a
// second up. Lets `ticks` pass on the clock, all of them (a negative count
// as none, more than a second as a second) and returns the updates now
// due, 0 to ShowUpdatesPerSecond.
int32_t AdvanceShowClockFully(ShowClock& clock, int64_t ticks);

// The frame, counted from 0, that first reaches update `update` (counted
// from 0: the update at show time (update + 1) / 60) or passes it, when
// every frame lasts `lap` ticks of the clock's counter (at most a second)
// and carries all of it (AdvanceShowClockFully): where the tools report the
// update's events. The frame that runs the update may come
// before it, drawing on its way to it.
int64_t FrameReachingUpdate(const ShowClock& clock, int64_t lap, int64_t update);

// Where the clock's show time lies between the update before the newest
// (0) and the newest (1): in (0, 1], exactly 1 on an update. RenderShow
// draws at it.
float ShowClockBetween(const ShowClock& clock);
