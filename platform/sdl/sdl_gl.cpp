// SDL backend: the GL context, the stage's pixel format, the swap interval and
// the buffer swap.
//
// SDL makes the window's GL drawable and its context in one step, so the
// context comes with the "device context"; the pixel-format steps then choose
// and build the stage framebuffer's depth buffer against it.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <cstdio>

SDL_GLContext MainGLContext;

namespace {

int32_t StageDepthBits;

int Fail(const char* what) {
  std::fprintf(stderr, "zem: %s: %s\n", what, SDL_GetError());
  return 0;
}

}  // namespace

int PlatformGetDeviceContext() {
  MainGLContext = SDL_GL_CreateContext(MainWindow);
  if (MainGLContext == nullptr) return Fail("cannot create a GL context");
  return 1;
}

int PlatformChoosePixelFormat(int32_t depthBits) {
  StageDepthBits = depthBits;
  return StageFormatUsable(depthBits);
}

int PlatformSetPixelFormat() {
  if (!CreateStage(StageDepthBits)) return Fail("cannot build the stage framebuffer");
  return 1;
}

int PlatformCreateContext() {
  if (SDL_GL_MakeCurrent(MainWindow, MainGLContext) != 0) return Fail("cannot make the GL context current");
  return 1;
}

void PlatformFindSwapInterval() {}

void PlatformSetSwapInterval(int32_t interval) {
  // Without it the loop simply runs unsynchronised.
  SDL_GL_SetSwapInterval(interval);
}

void PlatformSwapBuffers() {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(MainWindow, &width, &height);
  PresentStage(width, height);
  SDL_GL_SwapWindow(MainWindow);
}

void* PlatformGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

unsigned PlatformWindowFramebuffer() { return StageFramebuffer(); }
