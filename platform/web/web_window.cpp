// Web backend: the question, the stage and its WebGL 2 context, and the
// frame's presentation.
//
// The page asks "Run in fullscreen ?" with buttons of its own; the click
// that answers also asks the browser for fullscreen (Yes) and lets it start
// sound. The stage is the page's 800 x 600 canvas: "window" and pixel
// format have nothing to do in a browser and succeed as they are; there is
// no display mode to change.
// The WebGL 2 context has no fixed-function pipeline; the build draws
// through the GL layer on shaders.
#include "platform/platform.h"
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

int32_t WebIntroStarted = 0;

namespace {

constexpr const char* StageSelector = "#stage";
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE StageContext = 0;

EM_ASYNC_JS(int32_t, AwaitPageAnswer, (), { return await Module.zem.ask(); });
EM_ASYNC_JS(void, AwaitAnimationFrame, (), { await Module.zem.nextFrame(); });
EM_JS(void, ShowStage, (int shown), { Module.zem.showStage(shown); });
EM_JS(void, ShowStageCursor, (int shown), { Module.zem.showCursor(shown); });
EM_JS(void, TellPageGraphicsFailed, (), { Module.zem.graphicsFailed(); });

// The stage's WebGL 2 context, not yet current; StageContext stays 0 where
// the browser refuses it.
void MakeStageContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  StageContext = emscripten_webgl_create_context(StageSelector, &attributes);
  if (StageContext <= 0) StageContext = 0;
}

void DropStageContext() {
  if (StageContext) emscripten_webgl_destroy_context(StageContext);
  StageContext = 0;
}

}  // namespace

int PlatformRegisterWindowClass() { return 1; }
void PlatformUnregisterWindowClass() {}

// The stage's context is made while the question is shown, so that the
// answer does not wait for the browser to make it; a Cancel lets it go.
int32_t PlatformAskFullscreen() {
  MakeStageContext();
  const int32_t answer = AwaitPageAnswer();
  WebIntroStarted = answer != AnswerCancel ? 1 : 0;
  if (answer == AnswerCancel) DropStageContext();
  return answer;
}

int PlatformCreateWindow(int32_t, int32_t, int32_t) {
  ShowStage(1);
  return 1;
}

// The pointer over the stage: hidden while the show runs, as on the
// desktop; the page shows it again once the stage is gone.
void PlatformShowCursor(int32_t shown) { ShowStageCursor(shown ? 1 : 0); }
// A page has no display mode to change: fullscreen is the browser's own,
// asked for by the click that answers Yes. Saying so spares the show the
// moment a display needs after a switch, a spin that would hold the page.
int PlatformSetDisplayMode(int32_t, int32_t, int32_t) { return 0; }
void PlatformRestoreDisplayMode() {}
void PlatformPlaceWindow() {}
void PlatformReadDisplayMode() {}
int PlatformGetDeviceContext() { return 1; }
int PlatformChoosePixelFormat(int32_t) { return 1; }
int PlatformSetPixelFormat() { return 1; }

int PlatformCreateContext() {
  // Made while the question was shown, or, where the browser refused it
  // then, asked for once more.
  if (!StageContext) MakeStageContext();
  if (StageContext && emscripten_webgl_make_context_current(StageContext) == EMSCRIPTEN_RESULT_SUCCESS) return 1;
  // The page's closing line says why the show never came.
  TellPageGraphicsFailed();
  return 0;
}

void PlatformUndoWindow() {
  DropStageContext();
  ShowStage(0);
}

void PlatformCloseWindow() { PlatformUndoWindow(); }

void* PlatformMainWindow() { return nullptr; }

// The browser shows a frame at every animation frame; there is no interval
// to set.
// The page is not told the display's rate; its animation frames follow it,
// and the swap waits for the next of them: the loop is never paced.
int32_t PlatformRefreshRate() { return 0; }
int32_t PlatformSwapFollowsDisplay() { return 1; }

void PlatformFindSwapInterval() {}
void PlatformSetSwapInterval(int32_t) {}

// The frame just drawn is shown once control goes back to the browser:
// the sound for the time until the next frame goes out first, then the loop
// waits for the next animation frame.
void PlatformSwapBuffers() {
  PumpWebSound();
  AwaitAnimationFrame();
}

void* PlatformGetProcAddress(const char* name) { return emscripten_webgl_get_proc_address(name); }

unsigned PlatformWindowFramebuffer() { return 0; }
