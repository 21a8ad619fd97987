// Windows backend: the display mode, switched for fullscreen and restored.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

namespace {

// One record both reads the current settings and requests a mode; members a
// request does not set keep what the last EnumDisplaySettingsA wrote.
DEVMODEA DisplayMode;

static_assert(sizeof(DEVMODEA) == 156, "the ANSI DEVMODE record is 156 bytes");

}  // namespace

int PlatformSetDisplayMode(int32_t width, int32_t height, int32_t bits) {
  DisplayMode.dmSize = sizeof(DEVMODEA);
  DisplayMode.dmPelsWidth = static_cast<DWORD>(width);
  DisplayMode.dmPelsHeight = static_cast<DWORD>(height);
  DisplayMode.dmBitsPerPel = static_cast<DWORD>(bits);
  DisplayMode.dmDisplayFrequency = 60;
  DisplayMode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  // Flags 0: a dynamic change, neither stored in the registry nor marked
  // CDS_FULLSCREEN.
  return ChangeDisplaySettingsA(&DisplayMode, 0) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

void PlatformRestoreDisplayMode() { ChangeDisplaySettingsA(nullptr, 0); }

void PlatformReadDisplayMode() {
  DisplayMode.dmSize = sizeof(DEVMODEA);
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &DisplayMode);
}
