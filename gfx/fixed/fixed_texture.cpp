// Texture calls: passed to the context, with the fixed-function parts done
// here. A texture asked to make its mipmaps gets them whenever its level 0
// is written; luminance is uploaded as the context's own luminance format;
// a 24-bit depth texture takes the unsigned-integer type the context wants.
#include "gfx/fixed/fixed_enums.h"
#include "gfx/fixed/fixed_gl.h"
#include "gfx/fixed/fixed_state.h"

#include <cstring>

unsigned char TextureMakesMipmaps[FixedTextureNames];

static int MakesMipmaps(unsigned target) {
  // Checks the bound name against the table's length before indexing. The answer follows the
  // layer's own record of the 2D binding, not a query to the context.
  return target == GL_TEXTURE_2D && Pipeline.boundTexture2D < FixedTextureNames &&
         TextureMakesMipmaps[Pipeline.boundTexture2D];
}

void FixedGenTextures(int n, unsigned* textures) {
  FixedReady();
  glGenTextures(n, textures);
  // Fresh names start with automatic mipmaps off, so a name the context hands out again after a
  // delete does not keep the old texture's setting. A name at or past FixedTextureNames has no
  // flag.
  for (int i = 0; i < n; ++i)
    if (textures[i] < FixedTextureNames) TextureMakesMipmaps[textures[i]] = 0;
}

void FixedDeleteTextures(int n, const unsigned* textures) {
  FixedReady();
  for (int i = 0; i < n; ++i)
    if (textures[i] == Pipeline.boundTexture2D) Pipeline.boundTexture2D = 0;
  glDeleteTextures(n, textures);
}

void FixedBindTexture(unsigned target, unsigned texture) {
  FixedReady();
  if (target == GL_TEXTURE_2D) Pipeline.boundTexture2D = texture;
  glBindTexture(target, texture);
}

void FixedTexParameteri(unsigned target, unsigned pname, int param) {
  FixedReady();
  // Every other parameter goes straight to the context. GL_GENERATE_MIPMAP is kept only in the
  // layer's table and acted on after level-0 uploads.
  if (pname != FixedGenerateMipmap) {
    glTexParameteri(target, pname, param);
    return;
  }
  if (target != GL_TEXTURE_2D || Pipeline.boundTexture2D >= FixedTextureNames) {
    FixedRefuse(GL_INVALID_ENUM, "GL_GENERATE_MIPMAP beyond the layer's 2D texture names");
    return;
  }
  // Any nonzero param turns it on.
  TextureMakesMipmaps[Pipeline.boundTexture2D] = param ? 1 : 0;
}

void FixedTexImage2D(unsigned target, int level, int internalFormat, int width, int height, int border,
                     unsigned format, unsigned type, const void* pixels) {
  FixedReady();
  // Luminance data described with a red format is uploaded with luminance as both its internal
  // format and its format.
  if (static_cast<unsigned>(internalFormat) == FixedLuminance && format == FixedRed) {
    internalFormat = FixedLuminance;
    format = FixedLuminance;
  }
  if (internalFormat == GL_DEPTH_COMPONENT24 && type == GL_FLOAT) type = GL_UNSIGNED_INT;
  glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
  // Only a level-0 write regenerates the chain. The upload reaches the context first, so
  // glGenerateMipmap works from the new pixels.
  if (level == 0 && MakesMipmaps(target)) glGenerateMipmap(target);
}

void FixedTexSubImage2D(unsigned target, int level, int x, int y, int width, int height, unsigned format,
                        unsigned type, const void* pixels) {
  FixedReady();
  glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
  if (level == 0 && MakesMipmaps(target)) glGenerateMipmap(target);
}

// ---------------------------------------------------------------------------
// Entry points by name
// ---------------------------------------------------------------------------

namespace {

struct NamedEntry {
  const char* name;
  void* address;
};

}  // namespace

void* FixedGetProcAddress(const char* name) {
  // Maps the EXT framebuffer names onto the core entry points with a linear strcmp search. Any
  // other name gives nullptr, and name must not be null.
  const NamedEntry entries[] = {
      {"glGenFramebuffersEXT", reinterpret_cast<void*>(&glGenFramebuffers)},
      {"glBindFramebufferEXT", reinterpret_cast<void*>(&glBindFramebuffer)},
      {"glDeleteFramebuffersEXT", reinterpret_cast<void*>(&glDeleteFramebuffers)},
      {"glFramebufferTexture2DEXT", reinterpret_cast<void*>(&glFramebufferTexture2D)},
      {"glGenRenderbuffersEXT", reinterpret_cast<void*>(&glGenRenderbuffers)},
      {"glBindRenderbufferEXT", reinterpret_cast<void*>(&glBindRenderbuffer)},
      {"glRenderbufferStorageEXT", reinterpret_cast<void*>(&glRenderbufferStorage)},
      {"glFramebufferRenderbufferEXT", reinterpret_cast<void*>(&glFramebufferRenderbuffer)},
      {"glDeleteRenderbuffersEXT", reinterpret_cast<void*>(&glDeleteRenderbuffers)},
      {"glFramebufferTextureLayerEXT", reinterpret_cast<void*>(&glFramebufferTextureLayer)},
      {"glCheckFramebufferStatusEXT", reinterpret_cast<void*>(&glCheckFramebufferStatus)},
  };
  for (const NamedEntry& entry : entries)
    if (std::strcmp(entry.name, name) == 0) return entry.address;
  return nullptr;
}
