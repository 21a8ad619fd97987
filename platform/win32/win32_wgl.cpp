// Windows backend: device context, pixel format, WGL context, the stage, the
// buffer swap and GL entry points.
#include "platform/platform.h"
#include "platform/stage.h"
#include "platform/win32/win32_backend.h"

HDC MainDC;
HGLRC MainGLContext;

namespace {

// Double-buffered RGBA with 32 colour bits; only the depth bits change, in
// the fall-back.
PIXELFORMATDESCRIPTOR MainPixelFormat = {
    sizeof(PIXELFORMATDESCRIPTOR), 1,
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA, 32,
    0, 0, 0, 0, 0, 0,
    0, 0,
    0, 0, 0, 0, 0,
    24,
    0,
    0,
    PFD_MAIN_PLANE,
    0,
    0, 0, 0};

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the pixel format record is 40 bytes");

int MainPixelFormatIndex;
int32_t MainDepthBits;

typedef BOOL(WINAPI* SwapIntervalFunction)(int interval);
SwapIntervalFunction SwapIntervalProc;

}  // namespace

int PlatformGetDeviceContext() {
  MainDC = GetDC(MainWindow);
  return MainDC != nullptr ? 1 : 0;
}

int PlatformChoosePixelFormat(int32_t depthBits) {
  MainPixelFormat.cDepthBits = static_cast<BYTE>(depthBits);
  MainDepthBits = depthBits;
  MainPixelFormatIndex = ChoosePixelFormat(MainDC, &MainPixelFormat);
  return MainPixelFormatIndex != 0 ? 1 : 0;
}

int PlatformSetPixelFormat() {
  return SetPixelFormat(MainDC, MainPixelFormatIndex, &MainPixelFormat) ? 1 : 0;
}

int PlatformCreateContext() {
  MainGLContext = wglCreateContext(MainDC);
  if (MainGLContext == nullptr) return 0;
  if (!wglMakeCurrent(MainDC, MainGLContext)) return 0;
  // The show draws into the stage, which is scaled into the window at each
  // swap. A context without framebuffer objects (Windows' own GL 1.1
  // renderer) draws straight into the window instead: one to one at
  // 800 x 600, in the lower left corner of a larger window.
  CreateStage(MainDepthBits);
  return 1;
}

void PlatformUndoWindow() {
  if (MainGLContext != nullptr) wglDeleteContext(MainGLContext);
  if (MainDC != nullptr) ReleaseDC(MainWindow, MainDC);
  DestroyWindow(MainWindow);
  MainGLContext = nullptr;
  MainDC = nullptr;
  MainWindow = nullptr;
}

void PlatformCloseWindow() {
  DeleteStage();
  wglMakeCurrent(MainDC, nullptr);
  wglDeleteContext(MainGLContext);
  ReleaseDC(MainWindow, MainDC);
  DestroyWindow(MainWindow);
  ShowCursor(TRUE);
  // The display may sleep again.
  SetThreadExecutionState(ES_CONTINUOUS);
  MainGLContext = nullptr;
  MainDC = nullptr;
  MainWindow = nullptr;
}

void PlatformFindSwapInterval() {
  SwapIntervalProc = reinterpret_cast<SwapIntervalFunction>(
      reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
}

void PlatformSetSwapInterval(int32_t interval) {
  if (SwapIntervalProc != nullptr) SwapIntervalProc(interval);
}

void PlatformSwapBuffers() {
  if (StageFramebuffer() != 0) {
    RECT client = {0, 0, 0, 0};
    GetClientRect(MainWindow, &client);
    PresentStage(client.right - client.left, client.bottom - client.top);
  }
  SwapBuffers(MainDC);
}

void* PlatformGetProcAddress(const char* name) {
  // wglGetProcAddress knows only extension entry points; the GL 1.1 ones are
  // exported by opengl32.dll itself.
  // Some drivers answer an unknown name with 1, 2, 3 or -1 instead of null.
  void* address = reinterpret_cast<void*>(wglGetProcAddress(name));
  const intptr_t value = reinterpret_cast<intptr_t>(address);
  if (value != 0 && value != 1 && value != 2 && value != 3 && value != -1) return address;
  HMODULE library = GetModuleHandleA("opengl32.dll");
  return library != nullptr ? reinterpret_cast<void*>(GetProcAddress(library, name)) : nullptr;
}

unsigned PlatformWindowFramebuffer() { return StageFramebuffer(); }
