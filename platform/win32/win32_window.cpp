// Windows backend: the window class, the start-up question, the window and
// its procedure.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

HWND MainWindow;

namespace {

const char ClassName[] = "ZEM";

// Where PlatformPlaceWindow puts the window: the framed, centred rectangle
// when windowed; the requested display size in fullscreen.
int32_t WindowFullscreen;
int32_t WindowX, WindowY, WindowWidth, WindowHeight;
int32_t ModeWidth, ModeHeight;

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
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = ClassName;
  return RegisterClassExA(&windowClass) != 0 ? 1 : 0;
}

void PlatformUnregisterWindowClass() { UnregisterClassA(ClassName, GetModuleHandleA(nullptr)); }

int32_t PlatformAskFullscreen() {
  switch (MessageBoxA(nullptr, "Run in fullscreen ?", "ZEM", MB_YESNOCANCEL | MB_ICONQUESTION)) {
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
  ModeWidth = width;
  ModeHeight = height;

  DWORD style = WS_POPUP;
  DWORD extendedStyle = WS_EX_TOPMOST;
  if (!fullscreen) {
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    extendedStyle = WS_EX_APPWINDOW;
  }

  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (width > screenWidth) width = screenWidth;
  if (height > screenHeight) height = screenHeight;
  int x = 0;
  int y = 0;
  if (!fullscreen) {
    // Centred by the client size; the frame is added afterwards. The frame
    // is measured for this very style, so the client area keeps the full
    // requested size (a caption style also carries a dialog frame, which a
    // thin-border allowance would take out of the picture).
    if (width < screenWidth) x = (screenWidth - width) >> 1;
    if (height < screenHeight) y = (screenHeight - height) >> 1;
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    width += frame.right - frame.left;
    height += frame.bottom - frame.top;
  }
  WindowX = x;
  WindowY = y;
  WindowWidth = width;
  WindowHeight = height;

  MainWindow = CreateWindowExA(extendedStyle, ClassName, ClassName, style | WS_VISIBLE, x, y, width,
                               height, nullptr, nullptr, nullptr, nullptr);
  return MainWindow != nullptr ? 1 : 0;
}

void PlatformShowCursor(int32_t show) { ShowCursor(show ? TRUE : FALSE); }

void PlatformPlaceWindow() {
  if (WindowFullscreen)
    SetWindowPos(MainWindow, HWND_TOPMOST, 0, 0, ModeWidth, ModeHeight, SWP_SHOWWINDOW);
  else
    SetWindowPos(MainWindow, HWND_TOP, WindowX, WindowY, WindowWidth, WindowHeight, SWP_SHOWWINDOW);
}

void* PlatformMainWindow() { return MainWindow; }

// ---------------------------------------------------------------------------
// The window procedure
// ---------------------------------------------------------------------------

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowEvent event;
  const uint32_t param = static_cast<uint32_t>(wParam);
  switch (message) {
    case WM_SIZE: event = {WindowEventKind::Size, param}; break;
    case WM_ACTIVATE: event = {WindowEventKind::Activate, param}; break;
    case WM_CLOSE: event = {WindowEventKind::Close, 0}; break;
    case WM_NCMOUSEMOVE: event = {WindowEventKind::FrameMouseMove, 0}; break;
    case WM_MOUSEMOVE: event = {WindowEventKind::ClientMouseMove, 0}; break;
    case WM_KEYDOWN: event = {WindowEventKind::KeyDown, param}; break;
    case WM_KEYUP: event = {WindowEventKind::KeyUp, param}; break;
    case WM_SYSCOMMAND: event = {WindowEventKind::SysCommand, param}; break;
    case WM_LBUTTONDOWN: event = {WindowEventKind::LeftButtonDown, 0}; break;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }

  const WindowEventResult result = HandleWindowEvent(event);
  if (result.actions & ActionShowCursor) ShowCursor(TRUE);
  if (result.actions & ActionHideCursor) ShowCursor(FALSE);
  if (result.actions & ActionEnterDisplayMode) {
    // A refused mode is ignored: the window still covers the screen as it is.
    PlatformSetDisplayMode(result.modeWidth, result.modeHeight, result.modeBits);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_SHOWWINDOW);
  }
  if (result.actions & ActionLeaveDisplayMode) {
    ChangeDisplaySettingsA(nullptr, 0);
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_SHOWWINDOW);
    ShowWindow(window, SW_MINIMIZE);
  }
  if (result.actions & ActionPostQuit) PostQuit();
  return result.handled ? 0 : DefWindowProcA(window, message, wParam, lParam);
}
