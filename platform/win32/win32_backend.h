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

// The window procedure: feeds the shell's event table and carries out what it
// asks for.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
