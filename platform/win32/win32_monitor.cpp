// Windows backend: the monitor the window is on, its scale and the window's
// places on it: over the whole monitor in fullscreen, framed in the middle
// of its work area when windowed.
//
// The scale functions newer than Windows 7 are looked up when first needed,
// so the executable imports nothing that Windows 7 lacks: GetDpiForWindow
// and AdjustWindowRectExForDpi (user32, Windows 10), GetDpiForMonitor
// (shcore.dll, Windows 8.1). Without them the screen's own scale
// (GetDeviceCaps) stands for every monitor, as it does for a program that is
// aware of the system's scale only.
#include "platform/win32/win32_backend.h"

namespace {

typedef UINT(WINAPI* DpiForWindowFunction)(HWND window);
typedef HRESULT(WINAPI* DpiForMonitorFunction)(HMONITOR monitor, int kind, UINT* x, UINT* y);
typedef BOOL(WINAPI* AdjustForDpiFunction)(RECT* rect, DWORD style, BOOL menu, DWORD extendedStyle, UINT dpi);

// The scale of 100 %: 96 pixels to the inch.
constexpr UINT BaseDpi = 96;
// MDT_EFFECTIVE_DPI: the scale the user chose for the monitor.
constexpr int EffectiveDpi = 0;

int LookedUp;
DpiForWindowFunction DpiForWindow;
DpiForMonitorFunction DpiForMonitor;
AdjustForDpiFunction AdjustForDpi;

template <typename Function>
Function Find(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void LookUp() {
  if (LookedUp) return;
  LookedUp = 1;
  const HMODULE user = GetModuleHandleA("user32.dll");
  DpiForWindow = Find<DpiForWindowFunction>(user, "GetDpiForWindow");
  AdjustForDpi = Find<AdjustForDpiFunction>(user, "AdjustWindowRectExForDpi");
  // Kept loaded for the life of the process.
  DpiForMonitor = Find<DpiForMonitorFunction>(LoadLibraryA("shcore.dll"), "GetDpiForMonitor");
}

UINT ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : BaseDpi;
}

MONITORINFO InfoOf(HMONITOR monitor) {
  MONITORINFO info = {};
  info.cbSize = sizeof(MONITORINFO);
  if (!GetMonitorInfoA(monitor, &info)) {
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    info.rcMonitor = screen;
    info.rcWork = screen;
  }
  return info;
}

}  // namespace

HMONITOR MonitorOf(HWND window) {
  if (window == nullptr) {
    const POINT origin = {0, 0};
    return MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
  }
  return MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
}

UINT MonitorDpi(HMONITOR monitor, HWND window) {
  LookUp();
  if (window != nullptr && DpiForWindow != nullptr) {
    const UINT dpi = DpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  UINT x = 0;
  UINT y = 0;
  if (DpiForMonitor != nullptr && DpiForMonitor(monitor, EffectiveDpi, &x, &y) == S_OK && x != 0) return x;
  return ScreenDpi();
}

HMONITOR FullscreenMonitor(HWND window) { return MonitorOf(DisplayModeSet ? nullptr : window); }

RECT MonitorArea(HMONITOR monitor) { return InfoOf(monitor).rcMonitor; }

RECT WindowedRect(HMONITOR monitor, UINT dpi, int width, int height, DWORD style, DWORD extendedStyle) {
  LookUp();
  RECT frame = {0, 0, 0, 0};
  if (AdjustForDpi == nullptr || !AdjustForDpi(&frame, style, FALSE, extendedStyle, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
  const LONG frameWidth = frame.right - frame.left;
  const LONG frameHeight = frame.bottom - frame.top;

  // The client area at the monitor's scale; never larger than the work
  // area, so no part of the window lies under the taskbar or off the
  // screen. The stage is letterboxed into whatever client area is left.
  const RECT work = InfoOf(monitor).rcWork;
  const LONG workWidth = work.right - work.left;
  const LONG workHeight = work.bottom - work.top;
  width = MulDiv(width, static_cast<int>(dpi), BaseDpi) + frameWidth;
  height = MulDiv(height, static_cast<int>(dpi), BaseDpi) + frameHeight;
  if (width > workWidth) width = workWidth;
  if (height > workHeight) height = workHeight;

  RECT rect;
  rect.left = work.left + (workWidth - width) / 2;
  rect.top = work.top + (workHeight - height) / 2;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return rect;
}
