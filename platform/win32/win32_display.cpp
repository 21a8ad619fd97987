// Windows backend: the display mode, switched for fullscreen and restored.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

// Which display mode the display shows: set by the requests and restores
// below, read where the fullscreen window is placed.
int DisplayModeSet;

namespace {

// One record both reads the current settings and requests a mode; members a
// request does not set keep what the last EnumDisplaySettingsA wrote.
DEVMODEA DisplayMode;

static_assert(sizeof(DEVMODEA) == 156, "the ANSI DEVMODE record is 156 bytes");

// Asks whether the display takes the mode (CDS_TEST changes nothing), then
// sets it with CDS_FULLSCREEN: a temporary change, so the desktop's windows
// and icons are not rearranged for it, and the system gives the desktop its
// own mode back when the process ends, however it ends.
int TryMode(DWORD fields) {
  DisplayMode.dmFields = fields;
  if (ChangeDisplaySettingsA(&DisplayMode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) return 0;
  return ChangeDisplaySettingsA(&DisplayMode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

}  // namespace

int PlatformSetDisplayMode(int32_t width, int32_t height, int32_t bits) {
  DisplayMode.dmSize = sizeof(DEVMODEA);
  DisplayMode.dmPelsWidth = static_cast<DWORD>(width);
  DisplayMode.dmPelsHeight = static_cast<DWORD>(height);
  DisplayMode.dmBitsPerPel = static_cast<DWORD>(bits);
  DisplayMode.dmDisplayFrequency = 60;
  // 60 Hz first; then whatever rate the display offers at that size. The
  // switch changes the primary display's mode.
  const DWORD size = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  SwitchingMode = 1;
  const int set = TryMode(size | DM_DISPLAYFREQUENCY) || TryMode(size);
  SwitchingMode = 0;
  // A refused request leaves the display as it was, switched or not.
  if (set) DisplayModeSet = 1;
  return set;
}

void PlatformRestoreDisplayMode() {
  SwitchingMode = 1;
  ChangeDisplaySettingsA(nullptr, 0);
  SwitchingMode = 0;
  DisplayModeSet = 0;
}

void PlatformReadDisplayMode() {
  DisplayMode.dmSize = sizeof(DEVMODEA);
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &DisplayMode);
}
