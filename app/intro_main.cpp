// The intro from start to end: start-up, the frame loop and the exit
// sequence, plus the small message and swap-interval services.
#include "app/shell.h"
#include "platform/platform.h"
#include "platform/stage_size.h"
#include "show/show.h"
#include "show/show_clock.h"

// ---------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------

void PumpOneMessage() { PlatformPumpOneMessage(); }

void DrainMessages() { PlatformDrainMessages(); }

void SetSwapInterval(int32_t interval) { PlatformSetSwapInterval(interval); }

// ---------------------------------------------------------------------------
// Start-up, frame loop, exit
// ---------------------------------------------------------------------------

namespace {

// In fullscreen the display needs a moment after the mode switch before the
// show's textures are built and the music starts: spin (no sleep, no
// messages) until 0.9 s have passed on the frame timer. The limit is the
// single-precision value of 0.9 compared in double.
void WarmUp() {
  float waited = 0.0f;
  StartFrameTimer();
  while (static_cast<double>(waited) < 0.8999999761581421) waited += LapFrameTimer();
}

// Alternates message dispatch with frames until the quit request is removed
// from the queue. One message per iteration; a frame only when none waits.
// A frame lets its time pass on the show's clock (at most a quarter
// second), runs the updates that are due and draws between the newest two;
// the time while the window is not active does not pass.
void RunFrameLoop() {
  ShowClock clock = StartShowClock(FrameTimerFrequency());
  FramePacer pacer = StartFramePacer(FrameTimerFrequency());
  int32_t message = MessageNone;
  while (message != MessageQuit) {
    message = PlatformTakeMessage();
    if (message != MessageNone) continue;
    if (WindowActive) {
      if (WaitForFrame(pacer)) continue;
      const int32_t due = AdvanceShowClock(clock, LapFrameTicks());
      for (int32_t i = 0; i < due; ++i) UpdateShow(ShowStep);
      if (due > 0) PlatformKeysSeen();
      // While the GL context is lost nothing is drawn, but the frames go on
      // (and the sound the web backend hands over at each swap); once it is
      // back, the show makes its graphics again before it draws.
      if (!GraphicsLost) {
        if (GraphicsRemakeDue) {
          GraphicsRemakeDue = 0;
          RemakeShowGraphics();
        }
        RenderShow(ShowClockBetween(clock));
      }
      SwapFrame(pacer);
    } else {
      // Minimised (or, in fullscreen, switched away from): sleep until the
      // system has something to say. The time away is no show time: the
      // first frame back goes on from where the show stood. A stall while
      // active (a slow frame, a debugger) still passes, up to the clock's
      // bound.
      PlatformWaitMessage();
      LapFrameTicks();
    }
  }
}

// The end of every run: the class goes, pending messages are handled.
int EndIntro() {
  PlatformUnregisterWindowClass();
  DrainMessages();
  return 0;
}

}  // namespace

int RunIntro() {
  DisplayWidth = StageWidth;
  DisplayHeight = StageHeight;
  DisplayBits = 32;

  if (!PlatformRegisterWindowClass()) return 0;
  if (!CreateMainWindow()) return EndIntro();

  PlatformFindSwapInterval();
  PlatformReadDisplayMode();
  // Only a display that switched its mode needs the moment.
  if (DisplayModeSwitched) WarmUp();

  if (SetUpShow()) {
    SetSwapInterval(1);
    StartFrameTimer();
    RunFrameLoop();
  } else {
    PostQuit();
  }

  ReleaseWorkBuffers();
  if (DisplayModeSwitched) PlatformRestoreDisplayMode();
  PlatformCloseWindow();
  return EndIntro();
}
