// Render targets: making the framebuffer with its two textures, and
// switching drawing into it and back to the window.
#include "gfx/render_target.h"

#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "gfx/frustum.h"
#include "platform/platform.h"
#include "platform/stage_size.h"

// Nearest filtering and repeat wrap for both attachments.
static void SetAttachmentParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

int CreateRenderTarget(RenderTarget* rt, int width, int height) {
  rt->width = width;
  rt->height = height;

  glGenTextures(1, &rt->colorTexture);
  glBindTexture(GL_TEXTURE_2D, rt->colorTexture);
  glEnable(GL_TEXTURE_2D);
  SetAttachmentParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

  glGenTextures(1, &rt->depthTexture);
  glBindTexture(GL_TEXTURE_2D, rt->depthTexture);
  SetAttachmentParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);

  FboGenFramebuffers(1, &rt->framebuffer);
  FboBindFramebuffer(GL_FRAMEBUFFER_EXT, rt->framebuffer);
  FboFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, rt->colorTexture, 0);
  FboFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, rt->depthTexture, 0);
  // Checked once here, so that a target the driver cannot draw into stops
  // set-up instead of drawing nothing for ever.
  const GLenum status = FboCheckFramebufferStatus(GL_FRAMEBUFFER_EXT);
  FboBindFramebuffer(GL_FRAMEBUFFER_EXT, PlatformWindowFramebuffer());

  return rt->colorTexture != 0 && rt->depthTexture != 0 && rt->framebuffer != 0 &&
                 status == GL_FRAMEBUFFER_COMPLETE_EXT
             ? 1
             : 0;
}

void BeginRenderTarget(const RenderTarget* rt) {
  FboBindFramebuffer(GL_FRAMEBUFFER_EXT, rt->framebuffer);
  glViewport(0, 0, rt->width, rt->height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit per pixel, y upward.
  glOrtho(0.0, rt->width, 0.0, rt->height, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void EndRenderTarget() {
  glDisable(GL_TEXTURE_2D);
  FboBindFramebuffer(GL_FRAMEBUFFER_EXT, PlatformWindowFramebuffer());
  glEnable(GL_CULL_FACE);
  SetPerspective(StageWidth, StageHeight);
}

void DestroyRenderTarget(const RenderTarget* rt) {
  glDeleteTextures(1, &rt->colorTexture);
  glDeleteTextures(1, &rt->depthTexture);
  FboBindFramebuffer(GL_FRAMEBUFFER_EXT, PlatformWindowFramebuffer());
  FboDeleteFramebuffers(1, &rt->framebuffer);
}
