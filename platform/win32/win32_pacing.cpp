// Windows backend: what the frame loop needs to pace itself where the swap
// does not: the display's refresh rate and a wait for messages with a
// timeout.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <mmsystem.h>

void PlatformWaitMessageFor(int32_t milliseconds) {
  // The system's timer ticks every 15.6 ms unless a program asks for finer:
  // a timeout of a few milliseconds would otherwise end a whole tick late.
  // The request lasts until the process ends.
  static bool fineTimer = false;
  if (!fineTimer) fineTimer = timeBeginPeriod(1) == TIMERR_NOERROR;
  // MWMO_INPUTAVAILABLE: a message already in the queue ends the wait too.
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(milliseconds), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

int32_t PlatformRefreshRate() {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  // 0 and 1 stand for the hardware's default rate, which is not told.
  return mode.dmDisplayFrequency > 1 ? static_cast<int32_t>(mode.dmDisplayFrequency) : 0;
}
