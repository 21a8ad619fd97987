// The Windows backend's own state, shared between its files. Nothing outside
// platform/win32/ includes this header.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The window, its device context and the GL context. Each is null until made
// and null again once released.
extern HWND MainWindow;
extern HDC MainDC;
extern HGLRC MainGLContext;

// 1 while the backend changes the display mode itself: the WM_DISPLAYCHANGE
// that the change sends is then left to the caller, which places the window.
extern int SwitchingMode;
// 1 while the display shows a mode the backend set (win32_display.cpp),
// from the request the display took to the restore.
extern int DisplayModeSet;

// The window procedure: feeds the shell's event table and carries out what it
// asks for.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// The monitor (win32_monitor.cpp)
// ---------------------------------------------------------------------------

// The monitor that holds most of the window; the primary one for null.
HMONITOR MonitorOf(HWND window);
// The monitor's scale in pixels to the inch (96 at 100 %): the window's own
// where Windows keeps one, else the monitor's, else the screen's.
UINT MonitorDpi(HMONITOR monitor, HWND window);
// The monitor a fullscreen window covers: while a mode the backend set is on,
// the primary one, which is the one the switch changed; otherwise the one
// the window is on.
HMONITOR FullscreenMonitor(HWND window);
// The whole monitor, in the mode it shows now.
RECT MonitorArea(HMONITOR monitor);
// The framed window's rectangle for a client area of width x height at 100 %
// scaled to `dpi`, shrunk to the monitor's work area where it is larger,
// centred in it.
RECT WindowedRect(HMONITOR monitor, UINT dpi, int width, int height, DWORD style, DWORD extendedStyle);
