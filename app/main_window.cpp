// The main window: the start-up question, the window, the fullscreen display
// mode, the pixel format and the GL context, made in a fixed order with the
// fall-backs for colour depth and depth bits. The platform layer carries out
// each step; the order, the fall-backs and the undoing live here.
#include "app/shell.h"
#include "gfx/frustum.h"
#include "platform/platform.h"

int32_t Fullscreen;
int32_t DisplayModeSwitched;

namespace {

// Takes down what a failed creation made, in reverse: the desktop mode comes
// back first (fullscreen only), then the context, device context and window.
int UndoMainWindow() {
  if (DisplayModeSwitched) PlatformRestoreDisplayMode();
  PlatformUndoWindow();
  return 0;
}

}  // namespace

int SetDisplayMode(int32_t width, int32_t height, int32_t bits) {
  return PlatformSetDisplayMode(width, height, bits);
}

int CreateMainWindow() {
  const int32_t answer = PlatformAskFullscreen();
  if (answer == AnswerCancel) return 0;
  if (answer == AnswerYes) Fullscreen = 1;

  if (!PlatformCreateWindow(Fullscreen, DisplayWidth, DisplayHeight)) return 0;
  PumpOneMessage();
  PlatformShowCursor(0);

  if (Fullscreen) {
    DisplayModeSwitched = 1;
    // Colour depth falls back from 32 to 24 to 16 bits; DisplayBits keeps the
    // depth the display accepted, so every re-activation asks for it again.
    if (!SetDisplayMode(DisplayWidth, DisplayHeight, DisplayBits)) {
      DisplayBits = 24;
      if (!SetDisplayMode(DisplayWidth, DisplayHeight, DisplayBits)) {
        DisplayBits = 16;
        if (!SetDisplayMode(DisplayWidth, DisplayHeight, DisplayBits)) {
          // No depth is offered: the display keeps the desktop's mode and
          // the window covers it, the stage letterboxed in its centre.
          // Nothing is asked for again at re-activation, nor restored.
          DisplayBits = 32;
          DisplayModeSwitched = 0;
        }
      }
    }
    PlatformPlaceWindow();
  } else {
    PlatformPlaceWindow();
    PumpOneMessage();
  }

  PlatformReadDisplayMode();
  if (!PlatformGetDeviceContext()) return UndoMainWindow();

  // Depth bits fall back from 24 to 32 to 16.
  if (!PlatformChoosePixelFormat(24) && !PlatformChoosePixelFormat(32) && !PlatformChoosePixelFormat(16))
    return UndoMainWindow();
  if (!PlatformSetPixelFormat()) return UndoMainWindow();
  if (!PlatformCreateContext()) return UndoMainWindow();

  WindowActive = 1;
  SetPerspective(DisplayWidth, DisplayHeight);
  PumpOneMessage();
  return 1;
}
