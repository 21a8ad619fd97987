// Windows backend: the GUI entry point. None of its arguments is used.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ExitProcess(static_cast<UINT>(RunIntro()));
}
