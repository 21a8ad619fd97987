// The shell's own globals and services. The state it shares with the show
// (display size, KeyState) is declared in platform/platform.h; the show's
// entry points that the frame loop drives in show/show.h.
#pragma once

#include <cstdint>

// 1 when the user chose fullscreen; never changed afterwards.
extern int32_t Fullscreen;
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
// fullscreen (colour depth 32, then 24, then 16), chooses the pixel format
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

// Frame timer: LapFrameTimer returns the seconds since the previous lap.
void StartFrameTimer();
float LapFrameTimer();
