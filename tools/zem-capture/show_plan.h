// The show's timeline ahead of the capture: the updates alone, run in a
// child process from the same set-up, so the capture knows how long one pass
// lasts and where its events fall before it draws anything.
#pragma once

#include "show/show_event.h"
#include "tools/zem-capture/frame_rate.h"

#include <cstdint>
#include <string>
#include <vector>

struct PlannedEvent {
  int64_t frame;
  ShowEvent event;
  bool operator==(const PlannedEvent&) const = default;
};

struct ShowPlan {
  std::vector<PlannedEvent> events;
  // The update that ends the first whole pass; -1 when the plan stopped
  // before it.
  int64_t passEnd = -1;
};

// Starts the child: it runs up to `frames` updates, or to the end of the
// first pass when `frames` is negative. Call before the capture opens its own
// GL context or starts any thread. Returns an empty string or the reason.
std::string StartShowPlan(const FrameRate& rate, int64_t frames);

// Waits for the child and reads its plan.
std::string FinishShowPlan(ShowPlan* plan);
