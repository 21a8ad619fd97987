// The capture in steps: open (plan, set-up, outputs), run one frame (update,
// draw, sound, read-back), finish (files completed and renamed, statistics).
// The one record below is what the steps share.
#pragma once

#include "show/show_clock.h"
#include "tools/zem-capture/options.h"
#include "tools/zem-capture/show_plan.h"

#include <cstdint>
#include <string>
#include <vector>

// One frame's time as --stats keeps it, with the show's phase it drew.
struct FrameTime {
  double seconds;
  int32_t phase;
};

// What --stats reports, all read on the one stopwatch (stopwatch.h).
struct CaptureStats {
  double start = 0.0;         // the program's start
  double setUp = 0.0;         // seconds the show's set-up took
  double startToFirst = 0.0;  // seconds from the start to the first frame drawn
  // Every frame's time and the phase it drew, frame 0 first: over a whole
  // pass, the opening, the reveal and every page cycle.
  std::vector<FrameTime> frames;
  // Frame times over the first page cycle, the show's heaviest part.
  std::vector<double> pageCycleFrames;
  bool firstCycleDone = false;
  double loopStart = 0.0, processorStart = 0.0;
  double loop = 0.0, processor = 0.0;
};

struct Capture {
  Options options;
  // The frames to run, and those run so far.
  int64_t frames = 0;
  int64_t done = 0;
  // The show's clock, counting frames of the chosen rate: a frame is
  // `denominator` ticks of a counter at `numerator` per second.
  ShowClock clock = StartShowClock(1);
  // Updates run so far.
  int64_t updates = 0;
  // The timeline planned ahead, when the length or the sheet needs it, and
  // the one the capture sees.
  bool planned = false;
  ShowPlan plan;
  std::vector<PlannedEvent> seen;
  bool video = false;
  std::string videoTemporary;
  // The frame whose read-back is under way, and its sound; -1: none.
  int64_t pendingFrame = -1;
  std::vector<int16_t> pendingSound;
  std::vector<int16_t> sound;
  std::vector<uint8_t> stage;
  CaptureStats stats;
};

// Plans the show when needed, sets it up offscreen and opens every output.
// Returns 0 when interrupted before the first frame (nothing written);
// fails with one line on any error.
int OpenCapture(Capture& capture);

// Runs frame capture.done: the updates due, timeline, draw, sound, read-back.
void CaptureFrame(Capture& capture);

// Completes and renames the outputs, checks the timeline against the plan
// and prints the statistics; returns the exit status.
int FinishCapture(Capture& capture);

// The exit status after Ctrl-C, as shells report a program ended by SIGINT.
constexpr int InterruptedStatus = 130;
