// A backend for the shell's tests: it records every platform call in order,
// refuses the values a test chooses, plays a scripted message queue and runs
// a counter that advances by a fixed step on every read.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct StubMessage {
  int quit;           // 1: the quit request; 0: a window event
  WindowEvent event;
};

struct StubPlatform {
  int32_t answer = AnswerNo;
  int refuseClass = 0;
  int refuseWindow = 0;
  int refuseDeviceContext = 0;
  int refuseSetPixelFormat = 0;
  int refuseContext = 0;
  int refuseSetUp = 0;
  std::set<int32_t> refusedModeBits;
  std::set<int32_t> refusedDepthBits;

  std::vector<std::string> log;
  std::deque<StubMessage> queue;

  // Counter: ticks per second, and how far one read moves it on. A frame
  // reads it four times (the pacer before it, the frame timer, the pacer on
  // either side of the swap), so by default a frame lasts exactly one
  // sixtieth of a second and runs one update. The frequency divides evenly
  // by four times every display rate the tests use.
  int64_t now = 0;
  int64_t step = 9000;
  int64_t frequency = 2160000;

  // The drawing: counter ticks each RenderShow takes.
  int64_t drawTicks = 0;
  // The swap: 0 comes back at once; otherwise it waits for the next blank
  // of a display refreshing swapRate times a second (blanks at whole
  // multiples of its period), except every swapAtOnceEvery-th swap (0:
  // none), which comes back at once, as some compositors do.
  int32_t swapRate = 0;
  int32_t swapAtOnceEvery = 0;
  // 1 where the swap is the display's own clock (the browser's).
  int32_t swapFollowsDisplay = 0;
  // When non-zero, the RenderShow of that many frames posts the quit request.
  int quitAfterRenders = 0;
  // The counter when each RenderShow began.
  std::vector<int64_t> renderedAt;

  // Called on each UpdateShow with the frame's number (from 0) and its dt.
  std::function<void(int frame, float dt)> onUpdate;
  // Called when the loop sleeps in WaitMessage; must queue something.
  std::function<void()> onWait;
  // The display's refresh rate the stub reports (0: not told). At 120 Hz the
  // default frames, at 60 a second, are never faster than the display.
  int32_t refreshRate = 120;
  // Called when the loop waits with a timeout, before the wait: may queue
  // a message, which ends the wait at once. Otherwise the whole timeout
  // passes on the counter.
  std::function<void(int32_t milliseconds)> onWaitFor;
  int frames = 0;
  int swaps = 0;
  int64_t setUpAt = -1;
  int64_t contextAt = -1;
};

extern StubPlatform Stub;

// Starts every test from a fresh stub and fresh shell globals.
void ResetStub();
// The log entries that start with prefix, in order.
std::vector<std::string> LogOf(const std::string& prefix);
