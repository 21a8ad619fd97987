// Offscreen backend: the window services with no window. The question is
// answered by the caller, the "window" is the pbuffer context, no message
// ever arrives except the quit request, and a swap shows nothing.
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"

namespace {

int32_t Answer = AnswerNo;
int QuitPosted;

}  // namespace

void OffscreenSetAnswer(int answer) { Answer = answer; }

int OffscreenQuitPosted() { return QuitPosted; }

void OffscreenClearQuit() { QuitPosted = 0; }

void PostQuit() { QuitPosted = 1; }

void* PlatformMainWindow() { return nullptr; }

// ---------------------------------------------------------------------------
// Start-up steps
// ---------------------------------------------------------------------------

int PlatformRegisterWindowClass() { return 1; }
void PlatformUnregisterWindowClass() {}
int32_t PlatformAskFullscreen() { return Answer; }
int PlatformCreateWindow(int32_t, int32_t, int32_t) { return 1; }
void PlatformShowCursor(int32_t) {}
int PlatformSetDisplayMode(int32_t, int32_t, int32_t) { return 1; }
void PlatformRestoreDisplayMode() {}
void PlatformPlaceWindow() {}
void PlatformReadDisplayMode() {}
int PlatformGetDeviceContext() { return 1; }
int PlatformChoosePixelFormat(int32_t) { return 1; }
int PlatformSetPixelFormat() { return 1; }
int PlatformCreateContext() { return OffscreenOpen(); }
void PlatformUndoWindow() { OffscreenClose(); }
void PlatformCloseWindow() { OffscreenClose(); }

// ---------------------------------------------------------------------------
// Messages and frames
// ---------------------------------------------------------------------------

int32_t PlatformTakeMessage() {
  if (!QuitPosted) return MessageNone;
  QuitPosted = 0;
  return MessageQuit;
}

void PlatformPumpOneMessage() {}
void PlatformDrainMessages() { QuitPosted = 0; }
void PlatformKeysSeen() {}
void PlatformWaitMessage() {}
// Only the quit request can come, and only from this thread, so it never
// arrives during a wait: the wait ends at once.
void PlatformWaitMessageFor(int32_t) {}
// No display: the rate is not known.
int32_t PlatformRefreshRate() { return 0; }
int32_t PlatformSwapFollowsDisplay() { return 0; }
void PlatformFindSwapInterval() {}
void PlatformSetSwapInterval(int32_t) {}
void PlatformSwapBuffers() {}
