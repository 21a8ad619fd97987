// Windows backend: what the frame loop needs to pace itself where the swap
// does not: the display's refresh rate and a wait for messages with a
// timeout.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <mmsystem.h>

namespace {

// The system's timer ticks every 15.6 ms unless a program asks for finer:
// a timeout of a few milliseconds would otherwise end a whole tick late.
// The request lasts until the process ends. timeBeginPeriod is looked up
// as the intro runs, so that the executable imports no more DLLs than the
// window, GL and sound need; without it the waits are merely coarser.
void AskForFineTimer() {
  static bool asked = false;
  if (asked) return;
  asked = true;
  if (HMODULE winmm = LoadLibraryA("winmm.dll")) {
    using BeginPeriod = MMRESULT(WINAPI*)(UINT);
    auto beginPeriod = reinterpret_cast<BeginPeriod>(
        reinterpret_cast<void*>(GetProcAddress(winmm, "timeBeginPeriod")));
    if (beginPeriod) beginPeriod(1);
  }
}

// The wait ends for what PlatformTakeMessage takes: a message of the main
// window. The thread's other messages (another window's, such as an input
// method's hidden one, or one posted to the thread) would end every wait at
// once while the take leaves them queued; they are handled here instead:
// another window's dispatched to it, a thread message dropped, except a
// quit request, which goes to the main window for the take. 1 when a
// message for the take waits. A window that keeps asking to be painted
// cannot hold the wait here: a few dozen are handled at a time.
int MessageForTheTakeWaits() {
  MSG message;
  for (int handled = 0; handled < 64 && PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE); ++handled) {
    if (message.hwnd == MainWindow) return 1;
    if (message.hwnd == nullptr) {
      const HWND threadOnly = reinterpret_cast<HWND>(-1);
      if (!PeekMessageA(&message, threadOnly, 0, 0, PM_REMOVE)) return 0;
      if (message.message == WM_QUIT) {
        PostQuit();
        return 1;
      }
    } else if (PeekMessageA(&message, message.hwnd, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&message);
    }
  }
  return 0;
}

}  // namespace

void PlatformWaitMessageFor(int32_t milliseconds) {
  AskForFineTimer();
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (;;) {
    if (MessageForTheTakeWaits()) return;
    QueryPerformanceCounter(&now);
    const LONGLONG elapsed = (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    if (elapsed >= milliseconds) return;
    // MWMO_INPUTAVAILABLE: a message already in the queue ends the wait too.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(milliseconds - elapsed), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

int32_t PlatformRefreshRate() {
  // The monitor the window is on, which need not be the primary one.
  MONITORINFOEXA monitor = {};
  monitor.cbSize = sizeof monitor;
  const char* device = GetMonitorInfoA(MonitorOf(MainWindow), &monitor) ? monitor.szDevice : nullptr;
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsA(device, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  // 0 and 1 stand for the hardware's default rate, which is not told.
  return mode.dmDisplayFrequency > 1 ? static_cast<int32_t>(mode.dmDisplayFrequency) : 0;
}

// The swap interval may be refused or ignored: the frame loop finds out.
int32_t PlatformSwapFollowsDisplay() { return 0; }
