// Offscreen backend: an OpenGL context on Mesa's surfaceless EGL platform.
//
// Tests and tools run the real GL code of the intro here, with no window and
// no display server. Mesa's llvmpipe provides a compatibility profile with
// the framebuffer-object extension, so the intro's render targets work as
// they do on Windows. Builds that draw through the GL layer on shaders get an
// OpenGL ES 3 context instead, the nearest thing to the browser's WebGL 2.
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

namespace {

#if defined(ZEM_GL_LAYER)
constexpr EGLenum ContextApi = EGL_OPENGL_ES_API;
constexpr EGLint RenderableType = EGL_OPENGL_ES3_BIT;
const EGLint ContextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
#else
constexpr EGLenum ContextApi = EGL_OPENGL_API;
constexpr EGLint RenderableType = EGL_OPENGL_BIT;
const EGLint ContextAttribs[] = {
    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
    EGL_NONE};
#endif

EGLDisplay OffscreenDisplay = EGL_NO_DISPLAY;
EGLSurface OffscreenSurface = EGL_NO_SURFACE;
EGLContext OffscreenContext = EGL_NO_CONTEXT;

int Fail(const char* what) {
  std::fprintf(stderr, "offscreen: %s (EGL error 0x%04x)\n", what, eglGetError());
  OffscreenClose();
  return 0;
}

}  // namespace

int OffscreenOpen(int width, int height) {
  if (OffscreenContext != EGL_NO_CONTEXT) return 1;
  // Without a GPU device node Mesa must be told to use its software rasteriser.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay)
    OffscreenDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (OffscreenDisplay == EGL_NO_DISPLAY) return Fail("no surfaceless EGL display");
  if (!eglInitialize(OffscreenDisplay, nullptr, nullptr)) return Fail("eglInitialize failed");
  if (!eglBindAPI(ContextApi)) return Fail("the OpenGL API is not available");

  const EGLint configAttribs[] = {
      EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
      EGL_RENDERABLE_TYPE, RenderableType,
      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
      EGL_DEPTH_SIZE, 24,
      EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  if (!eglChooseConfig(OffscreenDisplay, configAttribs, &config, 1, &count) || count < 1)
    return Fail("no RGBA pbuffer config with a depth buffer");

  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  OffscreenSurface = eglCreatePbufferSurface(OffscreenDisplay, config, surfaceAttribs);
  if (OffscreenSurface == EGL_NO_SURFACE) return Fail("cannot create the pbuffer");

  OffscreenContext = eglCreateContext(OffscreenDisplay, config, EGL_NO_CONTEXT, ContextAttribs);
  if (OffscreenContext == EGL_NO_CONTEXT) return Fail("cannot create a GL context");
  if (!eglMakeCurrent(OffscreenDisplay, OffscreenSurface, OffscreenSurface, OffscreenContext))
    return Fail("cannot make the GL context current");
  return 1;
}

void OffscreenClose() {
  if (OffscreenDisplay == EGL_NO_DISPLAY) return;
  eglMakeCurrent(OffscreenDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (OffscreenContext != EGL_NO_CONTEXT) eglDestroyContext(OffscreenDisplay, OffscreenContext);
  if (OffscreenSurface != EGL_NO_SURFACE) eglDestroySurface(OffscreenDisplay, OffscreenSurface);
  eglTerminate(OffscreenDisplay);
  OffscreenDisplay = EGL_NO_DISPLAY;
  OffscreenSurface = EGL_NO_SURFACE;
  OffscreenContext = EGL_NO_CONTEXT;
}

void* PlatformGetProcAddress(const char* name) {
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

unsigned PlatformWindowFramebuffer() { return 0; }
