// The layer's own records: what the context underneath does not keep for it.
// Only the files of gfx/fixed/ include this header.
#pragma once

#include <GLES3/gl3.h>

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

// Column-major 4 x 4, as GL stores them.
struct FixedMatrix {
  float m[16];
};

enum : int { MatrixModelview = 0, MatrixProjection = 1, MatrixTexture = 2, MatrixStackCount = 3 };
// GL promises at least 32 modelview and 2 projection and texture entries;
// every stack here holds 32.
constexpr int MatrixStackDepth = 32;

struct FixedMatrixStack {
  FixedMatrix entries[MatrixStackDepth];
  int top;  // index of the current matrix
};

extern FixedMatrixStack MatrixStacks[MatrixStackCount];
extern int CurrentMatrixStack;

FixedMatrix& CurrentMatrix(int stack);
void SetIdentity(FixedMatrix& matrix);
// out = a * b
void MultiplyMatrices(const FixedMatrix& a, const FixedMatrix& b, FixedMatrix& out);
// The inverse transpose of the upper 3 x 3, column-major; the identity when
// the matrix is singular.
void NormalMatrix(const FixedMatrix& modelview, float out[9]);
void ResetMatrices();

// ---------------------------------------------------------------------------
// Fixed-function state
// ---------------------------------------------------------------------------

struct FixedPipeline {
  int texture2D, lighting, light0, colorMaterial, flatShading;
  unsigned boundTexture2D;
  float color[4], normal[3], texCoord[4];
  // Material ambient and diffuse, which colour material keeps following
  // while it is on and leaves where they were when it is turned off.
  float materialAmbient[4], materialDiffuse[4];
  float lightPosition[4];  // in eye coordinates
  unsigned pendingError;
};

extern FixedPipeline Pipeline;

void ResetPipeline();

// Makes sure the layer's program and buffers exist in the current context;
// a fresh context (the old one closed, a new one opened) resets every record
// to GL's initial state first. Returns 0 when the context makes no program;
// one it makes but refuses to link is found at the first draw, which then
// draws nothing, nor does any draw after it in that context.
int FixedReady();

// Records error (if none is pending yet) and, the first time this `what` is
// refused, says so on stderr.
void FixedRefuse(unsigned error, const char* what);

// Texture records, by name: whether mipmaps are made whenever level 0 is
// written.
constexpr unsigned FixedTextureNames = 4096;
extern unsigned char TextureMakesMipmaps[FixedTextureNames];
