// SDL backend: the GL context, the stage's pixel format, the swap interval and
// the buffer swap.
//
// SDL makes the window's GL drawable and its context in one step, so the
// context comes with the "device context"; the pixel-format steps then choose
// and build the stage framebuffer's depth buffer against it.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>

SDL_GLContext MainGLContext;

namespace {

int32_t StageDepthBits;

// Why the stage was last refused, said once the shell has given up on every
// depth and takes the window down (SayStageRefusal); a depth that works
// clears it.
char StageRefusal[200];

int Fail(const char* what) {
  std::fprintf(stderr, "zem: %s: %s\n", what, SDL_GetError());
  return 0;
}

// The stage's framebuffer calls are GL 3.0's, which ARB_framebuffer_object
// brought to older versions under the same names. Without either, the
// names may still resolve but do nothing.
int StageCallsOffered() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if ((version != nullptr && std::atoi(version) >= 3) || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return 1;
  std::snprintf(StageRefusal, sizeof StageRefusal,
                "this OpenGL (%s) has neither version 3.0 nor GL_ARB_framebuffer_object", version ? version : "?");
  return 0;
}

}  // namespace

void SayStageRefusal() {
  if (StageRefusal[0] != '\0') std::fprintf(stderr, "zem: no stage framebuffer: %s\n", StageRefusal);
  StageRefusal[0] = '\0';
}

int PlatformGetDeviceContext() {
  MainGLContext = SDL_GL_CreateContext(MainWindow);
  if (MainGLContext == nullptr) return Fail("cannot create a GL context");
  return 1;
}

// The shell falls back from one depth to the next; a refusal is said only
// when it gives up (PlatformUndoWindow).
int PlatformChoosePixelFormat(int32_t depthBits) {
  StageDepthBits = depthBits;
  StageRefusal[0] = '\0';
  if (!StageCallsOffered()) return 0;
  if (StageFormatUsable(depthBits)) return 1;
  std::snprintf(StageRefusal, sizeof StageRefusal, "refused with every depth buffer down to %d bits", depthBits);
  return 0;
}

int PlatformSetPixelFormat() {
  if (CreateStage(StageDepthBits)) return 1;
  std::snprintf(StageRefusal, sizeof StageRefusal, "refused with the %d-bit depth buffer it was offered with",
                StageDepthBits);
  return 0;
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
