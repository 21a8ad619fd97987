// Windows backend: what the frame loop needs to pace itself where the swap
// does not: the display's refresh rate and a wait for messages with a
// timeout.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <mmsystem.h>

void PlatformWaitMessageFor(int32_t milliseconds) {
  // The system's timer ticks every 15.6 ms unless a program asks for finer:
  // a timeout of a few milliseconds would otherwise end a whole tick late.
  // The request lasts until the process ends. timeBeginPeriod is looked up
  // as the intro runs, so that the executable imports no more DLLs than the
  // window, GL and sound need; without it the waits are merely coarser.
  static bool askedForFineTimer = false;
  if (!askedForFineTimer) {
    askedForFineTimer = true;
    if (HMODULE winmm = LoadLibraryA("winmm.dll")) {
      using BeginPeriod = MMRESULT(WINAPI*)(UINT);
      auto beginPeriod = reinterpret_cast<BeginPeriod>(
          reinterpret_cast<void*>(GetProcAddress(winmm, "timeBeginPeriod")));
      if (beginPeriod) beginPeriod(1);
    }
  }
  // MWMO_INPUTAVAILABLE: a message already in the queue ends the wait too.
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(milliseconds), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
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
