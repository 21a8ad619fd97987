// The shell's globals and services that the rest of the program reads and
// calls, and the three show operations that the frame loop drives.
#pragma once

#include <cstdint>

// Requested display size and colour depth: 800, 600, 32 at start; the
// fullscreen fall-back may lower the depth to 24 or 16.
extern int32_t DisplayWidth;
extern int32_t DisplayHeight;
extern int32_t DisplayBits;

// 1 when the user chose fullscreen; never changed afterwards.
extern int32_t Fullscreen;
// 1 while the frame loop may update and render.
extern int32_t WindowActive;
// 1 while the cursor is shown because the mouse is over the window frame.
extern int32_t CursorShown;
// Key-down bytes indexed by Windows virtual-key code (1 down, 0 up). A left
// click sets the VK_ESCAPE entry.
extern uint8_t KeyState[256];

enum : int { VK_CODE_F10 = 121, VK_CODE_ESCAPE = 27 };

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

// The show (show/). SetUpShow returns non-zero on success.
int SetUpShow();
void UpdateShow(float dt);
void RenderShow();
// Frees the show's two staging buffers; part of the exit sequence.
void ReleaseWorkBuffers();
