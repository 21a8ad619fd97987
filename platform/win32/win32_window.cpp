// Windows backend: the window class, the start-up question, the window and
// its procedure.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

HWND MainWindow;
int SwitchingMode;

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

const char ClassName[] = "ZEM";
// The icon in the executable's resources (app/zem.rc.in).
constexpr WORD IconResource = 1;

constexpr DWORD FullscreenStyle = WS_POPUP;
constexpr DWORD FullscreenExtendedStyle = WS_EX_TOPMOST;
constexpr DWORD WindowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD WindowedExtendedStyle = WS_EX_APPWINDOW;

int32_t WindowFullscreen;
int32_t ClientWidth, ClientHeight;

HANDLE LoadIconSized(int widthMetric, int heightMetric) {
  return LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IconResource), IMAGE_ICON,
                    GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR);
}

// The window's place: over its whole monitor, at the mode it shows now, in
// fullscreen (the monitor whose mode was switched, where one was); the stage at the monitor's scale in the middle of the work
// area when windowed.
RECT PlaceOf(HWND window) {
  if (WindowFullscreen) return MonitorArea(FullscreenMonitor(window));
  const HMONITOR monitor = MonitorOf(window);
  return WindowedRect(monitor, MonitorDpi(monitor, window), ClientWidth, ClientHeight, WindowedStyle,
                      WindowedExtendedStyle);
}

void Move(HWND window, HWND after, const RECT& rect, UINT flags) {
  SetWindowPos(window, after, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
}

// The display changed under the intro (another program's mode, a monitor
// added or removed, the scale changed): the window takes its place again;
// the stage is fitted to its new size at the next swap. A minimised window
// is left as it is.
void Refit(HWND window) {
  if (IsIconic(window)) return;
  Move(window, nullptr, PlaceOf(window), SWP_NOZORDER | SWP_NOACTIVATE);
}

// While the show is on screen the display stays on; minimised, the power
// plan's timeouts apply again.
void KeepDisplayOn(int on) { SetThreadExecutionState(on ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS); }

}  // namespace

// ---------------------------------------------------------------------------
// Window class and question
// ---------------------------------------------------------------------------

int PlatformRegisterWindowClass() {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  // The title bar and Alt-Tab show the program's own icon, each at its size.
  windowClass.hIcon = static_cast<HICON>(LoadIconSized(SM_CXICON, SM_CYICON));
  windowClass.hIconSm = static_cast<HICON>(LoadIconSized(SM_CXSMICON, SM_CYSMICON));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = ClassName;
  return RegisterClassExA(&windowClass) != 0 ? 1 : 0;
}

void PlatformUnregisterWindowClass() { UnregisterClassA(ClassName, GetModuleHandleA(nullptr)); }

int32_t PlatformAskFullscreen() {
  // Brought to the front: a first start can be slow enough (a virus scanner
  // reading the new file) for another window to have taken the foreground.
  switch (MessageBoxA(nullptr, "Run in fullscreen ?", "ZEM", MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND)) {
    case IDYES: return AnswerYes;
    case IDNO: return AnswerNo;
    default: return AnswerCancel;
  }
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

int PlatformCreateWindow(int32_t fullscreen, int32_t width, int32_t height) {
  WindowFullscreen = fullscreen;
  ClientWidth = width;
  ClientHeight = height;
  const DWORD style = fullscreen ? FullscreenStyle : WindowedStyle;
  const DWORD extendedStyle = fullscreen ? FullscreenExtendedStyle : WindowedExtendedStyle;
  const RECT place = PlaceOf(nullptr);
  MainWindow = CreateWindowExA(extendedStyle, ClassName, ClassName, style | WS_VISIBLE, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr,
                               nullptr);
  return MainWindow != nullptr ? 1 : 0;
}

void PlatformShowCursor(int32_t show) { ShowCursor(show ? TRUE : FALSE); }

void PlatformPlaceWindow() {
  Move(MainWindow, WindowFullscreen ? HWND_TOPMOST : HWND_TOP, PlaceOf(MainWindow), SWP_SHOWWINDOW);
}

void* PlatformMainWindow() { return MainWindow; }

// ---------------------------------------------------------------------------
// The window procedure
// ---------------------------------------------------------------------------

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowEvent event;
  const uint32_t param = static_cast<uint32_t>(wParam);
  switch (message) {
    case WM_SIZE:
      if (param == SIZE_MINIMIZED) KeepDisplayOn(0);
      if (param == SIZE_RESTORED || param == SIZE_MAXIMIZED) KeepDisplayOn(1);
      event = {WindowEventKind::Size, param};
      break;
    case WM_ACTIVATE: event = {WindowEventKind::Activate, param}; break;
    case WM_CLOSE: event = {WindowEventKind::Close, 0}; break;
    case WM_NCMOUSEMOVE: event = {WindowEventKind::FrameMouseMove, 0}; break;
    case WM_MOUSEMOVE: event = {WindowEventKind::ClientMouseMove, 0}; break;
    case WM_KEYDOWN: event = {WindowEventKind::KeyDown, param}; break;
    case WM_KEYUP: event = {WindowEventKind::KeyUp, param}; break;
    case WM_SYSCOMMAND: event = {WindowEventKind::SysCommand, param}; break;
    case WM_LBUTTONDOWN: event = {WindowEventKind::LeftButtonDown, 0}; break;
    case WM_DISPLAYCHANGE:
      // The backend's own switches place the window themselves.
      if (!SwitchingMode) Refit(window);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_DPICHANGED:
      // Windowed, the place Windows suggests for the new scale; fullscreen,
      // the whole monitor again.
      if (WindowFullscreen)
        Refit(window);
      else
        Move(window, nullptr, *reinterpret_cast<const RECT*>(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }

  const WindowEventResult result = HandleWindowEvent(event);
  if (result.actions & ActionShowCursor) ShowCursor(TRUE);
  if (result.actions & ActionHideCursor) ShowCursor(FALSE);
  if (result.actions & ActionEnterDisplayMode) {
    // A refused mode leaves the desktop's: the window covers the monitor at
    // that mode and the stage is letterboxed on it.
    if (result.modeBits != 0) PlatformSetDisplayMode(result.modeWidth, result.modeHeight, result.modeBits);
    Move(window, HWND_TOPMOST, MonitorArea(FullscreenMonitor(window)), SWP_SHOWWINDOW);
  }
  if (result.actions & ActionLeaveDisplayMode) {
    if (result.modeBits != 0) PlatformRestoreDisplayMode();
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOWWINDOW);
    ShowWindow(window, SW_MINIMIZE);
  }
  if (result.actions & ActionPostQuit) PostQuit();
  return result.handled ? 0 : DefWindowProcA(window, message, wParam, lParam);
}
