// Uploading square RGBA pixel buffers as textures.
#include "gfx/texture.h"

#include "gfx/extensions.h"
#include "gfx/gl.h"

unsigned CreateTexture(const void* pixels, int size, int mipmapped) {
  GLuint name = 0;
  glGenTextures(1, &name);
  // A zero name means glGenTextures gave no texture, so the function returns the failure value 0
  // without binding or enabling anything.
  if (name == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (mipmapped) {
    // The generate flag is set before glTexImage2D so that this upload builds the mipmap levels
    // from level 0.
    if (MipmapGeneration) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Mipmaps are made once, at the upload; later updates leave them alone.
  if (MipmapGeneration) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
  // Texturing is switched off again so later untextured drawing is unaffected, while the new
  // texture stays bound.
  glDisable(GL_TEXTURE_2D);
  return name;
}

void UpdateTextureRect(int x0, int y0, int x1, int y1, unsigned texture, int filter, const void* pixels) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  // Width and height come from the exclusive ends, so x0 = 16 and x1 = 48 replace 32 columns
  // starting at column 16.
  glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glDisable(GL_TEXTURE_2D);
}
