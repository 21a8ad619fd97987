// The stage: an 800 x 600 framebuffer the show draws into as if it were the
// window, scaled into the window at each present.
#include "platform/stage.h"

// gl.h needs the calling convention macros of windows.h on Windows; the
// platform room defines them itself, as gfx/gl.h does for the rooms above.
#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define WINGDIAPI __declspec(dllimport)
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/platform.h"

namespace {

struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

FramebufferCalls Calls;
GLuint Stage;
GLuint StageColour;
GLuint StageDepth;

// The core name (GL 3.0, ARB_framebuffer_object), else the EXT one
// (EXT_framebuffer_object and EXT_framebuffer_blit, with the same
// enumerants), which older Windows drivers offer alone.
template <typename Function>
int Load(Function* function, const char* name, const char* extName) {
  *function = reinterpret_cast<Function>(PlatformGetProcAddress(name));
  if (*function == nullptr) *function = reinterpret_cast<Function>(PlatformGetProcAddress(extName));
  return *function != nullptr;
}

// The framebuffer calls, fetched once per context's lifetime of the process.
int LoadCalls() {
  if (Calls.blitFramebuffer != nullptr) return 1;
  return Load(&Calls.genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT") &&
         Load(&Calls.deleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT") &&
         Load(&Calls.bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT") &&
         Load(&Calls.genRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT") &&
         Load(&Calls.deleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT") &&
         Load(&Calls.bindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT") &&
         Load(&Calls.renderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT") &&
         Load(&Calls.framebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT") &&
         Load(&Calls.checkFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT") &&
         Load(&Calls.blitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
}

GLenum DepthFormat(int32_t depthBits) {
  switch (depthBits) {
    case 16: return GL_DEPTH_COMPONENT16;
    case 32: return GL_DEPTH_COMPONENT32;
    default: return GL_DEPTH_COMPONENT24;
  }
}

// Builds colour and depth storage and the framebuffer; leaves it bound.
int BuildStage(int32_t depthBits) {
  DeleteStage();
  Calls.genRenderbuffers(1, &StageColour);
  Calls.bindRenderbuffer(GL_RENDERBUFFER, StageColour);
  Calls.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, StageWidth, StageHeight);
  Calls.genRenderbuffers(1, &StageDepth);
  Calls.bindRenderbuffer(GL_RENDERBUFFER, StageDepth);
  Calls.renderbufferStorage(GL_RENDERBUFFER, DepthFormat(depthBits), StageWidth, StageHeight);
  Calls.bindRenderbuffer(GL_RENDERBUFFER, 0);
  Calls.genFramebuffers(1, &Stage);
  Calls.bindFramebuffer(GL_FRAMEBUFFER, Stage);
  Calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, StageColour);
  Calls.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, StageDepth);
  return Calls.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

void DeleteStage() {
  if (Stage != 0) Calls.deleteFramebuffers(1, &Stage);
  if (StageColour != 0) Calls.deleteRenderbuffers(1, &StageColour);
  if (StageDepth != 0) Calls.deleteRenderbuffers(1, &StageDepth);
  Stage = StageColour = StageDepth = 0;
}

int StageFormatUsable(int32_t depthBits) {
  if (!LoadCalls()) return 0;
  const int usable = BuildStage(depthBits);
  Calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
  DeleteStage();
  return usable;
}

int CreateStage(int32_t depthBits) {
  if (!LoadCalls()) return 0;
  if (!BuildStage(depthBits)) {
    Calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteStage();
    return 0;
  }
  glViewport(0, 0, StageWidth, StageHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return 1;
}

unsigned StageFramebuffer() { return Stage; }

void PresentStage(int windowWidth, int windowHeight) {
  const StageRect rect = FitStage(windowWidth, windowHeight);

  // The show's scissor, write mask and clear colour stay as it left them.
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLboolean colourMask[4];
  GLfloat clearColour[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  Calls.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  Calls.bindFramebuffer(GL_READ_FRAMEBUFFER, Stage);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const GLenum filter = (rect.width == StageWidth && rect.height == StageHeight) ? GL_NEAREST : GL_LINEAR;
  Calls.blitFramebuffer(0, 0, StageWidth, StageHeight, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height,
                        GL_COLOR_BUFFER_BIT, filter);
  // The swap shows the window's framebuffer whichever is bound.
  Calls.bindFramebuffer(GL_FRAMEBUFFER, Stage);

  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}
