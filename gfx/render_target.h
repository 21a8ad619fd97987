// Render targets: a framebuffer object with a colour and a depth texture,
// and the switch of drawing into it and back to the window.
#pragma once

struct RenderTarget {
  unsigned colorTexture;  // texture name of the colour attachment
  unsigned depthTexture;  // texture name of the depth attachment
  unsigned framebuffer;   // framebuffer object name
  int width;              // width in pixels of both textures
  int height;             // height in pixels of both textures
};

// Fills `rt` with a new width x height colour texture (RGBA, nearest, repeat)
// and depth texture (24-bit) attached to a new framebuffer object. Returns 1
// when the framebuffer is complete, 0 otherwise. Leaves the window's
// framebuffer and texture 0 bound and GL_TEXTURE_2D enabled.
int CreateRenderTarget(RenderTarget* rt, int width, int height);

// Draws into the target from now on: its viewport and a y-up orthographic
// projection of one unit per pixel (near 0.1, far 100). Leaves GL_MODELVIEW
// current with identity matrices, texturing, blending and culling off and the
// depth test on.
void BeginRenderTarget(const RenderTarget* rt);

// Draws into the window again: binds the window's framebuffer and restores
// the stage's perspective. Leaves texturing off, culling on and
// GL_MODELVIEW current.
void EndRenderTarget();

// Deletes the target's textures and framebuffer; the window's framebuffer is
// bound afterwards.
void DestroyRenderTarget(const RenderTarget* rt);
