// Switches and state: the fixed-function ones are kept here for the
// program, the rest go straight to the context.
#include "gfx/fixed/fixed_enums.h"
#include "gfx/fixed/fixed_gl.h"
#include "gfx/fixed/fixed_state.h"

#include <cstdint>
#include <cstring>

FixedPipeline Pipeline;

void ResetPipeline() {
  // GL's initial state: white, normal (0, 0, 1), texture point (0, 0, 0, 1),
  // the default material, light 0 at (0, 0, 1, 0), smooth shading.
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const float light[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const unsigned pending = Pipeline.pendingError;
  Pipeline = FixedPipeline{};
  Pipeline.pendingError = pending;
  std::memcpy(Pipeline.color, white, sizeof white);
  Pipeline.normal[2] = 1.0f;
  Pipeline.texCoord[3] = 1.0f;
  std::memcpy(Pipeline.materialAmbient, ambient, sizeof ambient);
  std::memcpy(Pipeline.materialDiffuse, diffuse, sizeof diffuse);
  std::memcpy(Pipeline.lightPosition, light, sizeof light);
}

// ---------------------------------------------------------------------------
// glEnable and glDisable
// ---------------------------------------------------------------------------

static void Switch(unsigned cap, int on) {
  FixedReady();
  switch (cap) {
    case FixedTexture2D: Pipeline.texture2D = on; return;
    case FixedLighting: Pipeline.lighting = on; return;
    case FixedLight0: Pipeline.light0 = on; return;
    case FixedColorMaterial:
      Pipeline.colorMaterial = on;
      // Turning colour material on takes the current colour at once.
      if (on) FixedColor4f(Pipeline.color[0], Pipeline.color[1], Pipeline.color[2], Pipeline.color[3]);
      return;
    // Normals are always normalised, and there is no multisampling to turn
    // off; a cube map is only ever built, never drawn with, so its switch
    // has nothing to follow.
    case FixedNormalize:
    case FixedMultisample:
    case GL_TEXTURE_CUBE_MAP:
      return;
    case GL_BLEND:
    case GL_DEPTH_TEST:
    case GL_CULL_FACE:
    case GL_SCISSOR_TEST:
      if (on) glEnable(cap);
      else glDisable(cap);
      return;
    default:
      FixedRefuse(GL_INVALID_ENUM, "glEnable or glDisable of a capability outside the subset");
  }
}

void FixedEnable(unsigned cap) { Switch(cap, 1); }
void FixedDisable(unsigned cap) { Switch(cap, 0); }

// ---------------------------------------------------------------------------
// Shading, light and hints
// ---------------------------------------------------------------------------

void FixedShadeModel(unsigned mode) {
  FixedReady();
  if (mode == FixedFlat || mode == FixedSmooth) Pipeline.flatShading = mode == FixedFlat;
  else FixedRefuse(GL_INVALID_ENUM, "glShadeModel: only GL_FLAT and GL_SMOOTH");
}

void FixedLightfv(unsigned light, unsigned pname, const float* params) {
  FixedReady();
  if (light != FixedLight0 || pname != FixedPosition) {
    FixedRefuse(GL_INVALID_ENUM, "glLightfv: only light 0's position");
    return;
  }
  // Stored in eye coordinates: through the modelview matrix of the moment.
  const FixedMatrix& m = CurrentMatrix(MatrixModelview);
  for (int row = 0; row < 4; ++row) {
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += m.m[k * 4 + row] * params[k];
    Pipeline.lightPosition[row] = sum;
  }
}

void FixedHint(unsigned target, unsigned mode) {
  FixedReady();
  // Interpolation is always perspective-correct.
  if (target == FixedPerspectiveCorrectionHint) return;
  if (target == FixedGenerateMipmapHint) glHint(GL_GENERATE_MIPMAP_HINT, mode);
  else FixedRefuse(GL_INVALID_ENUM, "glHint of a target outside the subset");
}

// ---------------------------------------------------------------------------
// Passed to the context
// ---------------------------------------------------------------------------

void FixedBlendFunc(unsigned sfactor, unsigned dfactor) {
  FixedReady();
  glBlendFunc(sfactor, dfactor);
}

void FixedViewport(int x, int y, int width, int height) {
  FixedReady();
  glViewport(x, y, width, height);
}

void FixedScissor(int x, int y, int width, int height) {
  FixedReady();
  glScissor(x, y, width, height);
}

void FixedClearColor(float red, float green, float blue, float alpha) {
  FixedReady();
  glClearColor(red, green, blue, alpha);
}

void FixedClearDepth(double depth) {
  FixedReady();
  glClearDepthf(static_cast<float>(depth));
}

void FixedClear(unsigned mask) {
  FixedReady();
  glClear(mask);
}

void FixedPixelStorei(unsigned pname, int param) {
  FixedReady();
  glPixelStorei(pname, param);
}

void FixedGetIntegerv(unsigned pname, int* params) {
  FixedReady();
  glGetIntegerv(pname, params);
}

void FixedFinish() { glFinish(); }

// The context reads RGBA bytes; RGB is packed from them here, rows padded to
// the pack alignment as GL would.
void FixedReadPixels(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels) {
  FixedReady();
  if (type != GL_UNSIGNED_BYTE || (format != GL_RGBA && format != GL_RGB) || width < 0 || height < 0) {
    FixedRefuse(GL_INVALID_ENUM, "glReadPixels: only RGBA or RGB bytes");
    return;
  }
  if (format == GL_RGBA) {
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  const size_t rgbaRow = static_cast<size_t>(width) * 4;
  const size_t rgbRow = (static_cast<size_t>(width) * 3 + alignment - 1) / alignment * alignment;
  uint8_t row[4 * 4096];
  uint8_t* out = static_cast<uint8_t*>(pixels);
  if (rgbaRow > sizeof row) {
    FixedRefuse(GL_INVALID_VALUE, "glReadPixels: RGB rows wider than 4096 pixels");
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return;
  }
  for (int line = 0; line < height; ++line) {
    glReadPixels(x, y + line, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    for (int i = 0; i < width; ++i) std::memcpy(out + i * 3, row + i * 4, 3);
    out += rgbRow;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}
