// The shell's own globals and services. The state it shares with the show
// (display size, KeyState) is declared in platform/platform.h; the show's
// entry points that the frame loop drives in show/show.h.
#pragma once

#include <cstdint>

// 1 when the user chose fullscreen; never changed afterwards.
extern int32_t Fullscreen;
// 1 when, in fullscreen, the display took a mode the intro asked for; 0
// when every mode was refused and the window covers the desktop's own, which
// is then never restored, since the intro did not change it.
extern int32_t DisplayModeSwitched;
// 1 while the frame loop may update and render.
extern int32_t WindowActive;
// 1 while the cursor is shown because the mouse is over the window frame.
extern int32_t CursorShown;
// 1 while the GL context is lost: the frame loop updates the show and keeps
// the frames (and the sound they pump) going, but draws nothing.
extern int32_t GraphicsLost;
// 1 once the context has been given back, until the frame loop has had the
// show make its graphics again.
extern int32_t GraphicsRemakeDue;

// ---------------------------------------------------------------------------
// Window and display mode
// ---------------------------------------------------------------------------

// Asks the start-up question, creates the window, sets the display mode in
// fullscreen (colour depth 32, then 24, then 16; when none is offered the
// window covers the desktop's own mode), chooses the pixel format
// (depth bits 24, then 32, then 16) and makes the GL context current.
// Returns 1 when the window and a current context exist; 0 after Cancel or
// any failure, with everything it made undone.
int CreateMainWindow();
// Requests width x height x bits at 60 Hz; 1 when the display accepted it.
int SetDisplayMode(int32_t width, int32_t height, int32_t bits);

// ---------------------------------------------------------------------------
// Messages, swap interval, timer
// ---------------------------------------------------------------------------

// Removes and dispatches one waiting message of any window.
void PumpOneMessage();
// Removes and dispatches messages until none is waiting.
void DrainMessages();
// One vertical blank per swap when the driver offers it; otherwise nothing.
void SetSwapInterval(int32_t interval);

// Frame timer: LapFrameTicks returns the counter ticks since the previous
// lap, LapFrameTimer the same in seconds; FrameTimerFrequency the ticks per
// second read at the start.
void StartFrameTimer();
int64_t FrameTimerFrequency();
int64_t LapFrameTicks();
float LapFrameTimer();

// ---------------------------------------------------------------------------
// Frame pacing
// ---------------------------------------------------------------------------

// Where swaps come back faster than the display refreshes and the swap does
// not hold them to its blanks, over a whole window of frames (no swap
// interval, or one the driver ignores), the loop waits out the rest of each
// refresh period for messages, so that it does not draw as fast as the
// machine can. Where the swap waits for the vertical blank, at whatever
// rate, the pacer never waits.
enum : int32_t { PacingWindow = 30 };
struct FramePacer {
  int64_t frequency;       // counter ticks per second
  int64_t period;          // counter ticks per refresh of the display
  int64_t frameStart;      // counter at the start of the frame under way
  int64_t due;             // counter at which the next frame may start
  int64_t busy;            // ticks from frame start to swap's return, this window
  int64_t held;            // ticks from swap call to swap's return, this window
  int32_t frames;          // frames in this window so far
  int32_t pacing;          // 1 while the loop waits out each period
  int32_t followsDisplay;  // 1 where the swap is the display's own clock
};

// A pacer that does not wait until a window of frames has shown it must.
FramePacer StartFramePacer(int64_t frequency);
// Before a frame: 1 when the loop waited for messages (or the timeout) and
// must take messages again before the frame; 0 when the frame may start.
int WaitForFrame(FramePacer& pacer);
// Shows the frame drawn (PlatformSwapBuffers) and notes how long the swap
// held it.
void SwapFrame(FramePacer& pacer);
