// glBegin and glEnd, whose vertices are gathered with the current attributes
// and drawn at glEnd in one call, and glDrawArrays over client arrays. Every
// draw writes its vertices behind the last one's in one ring of buffer store,
// so no draw overwrites vertices a draw just before it may still be reading.
#include "gfx/fixed/fixed_enums.h"
#include "gfx/fixed/fixed_gl.h"
#include "gfx/fixed/fixed_shaders.h"
#include "gfx/fixed/fixed_state.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

struct FixedVertex {
  float position[4];
  float normal[3];
  float color[4];
  float texCoord[4];
};

// The largest primitive batch between one glBegin and its glEnd; the show's
// largest is a few hundred vertices.
constexpr int GatheredCapacity = 8192;
// A quad's four vertices become six. glDrawArrays goes in runs of this many.
constexpr int DrawnCapacity = GatheredCapacity / 4 * 6;
// The ring holds a few frames' worth of the show's draws (a page-cycle frame
// draws about 30,000 vertices); a draw that does not fit starts again at its
// beginning, whose vertices were drawn frames ago. Its one store is made once:
// no frame allocates.
constexpr int RingCapacity = 16 * DrawnCapacity;

FixedVertex Gathered[GatheredCapacity];
FixedVertex Drawn[DrawnCapacity];
int GatheredCount = 0;
int GatheredOverflow = 0;
unsigned PrimitiveMode = 0;
int InsideBegin = 0;

// A unit of the layer's own, holding a 1 x 1 white texture; the rooms above
// use unit 0 only.
constexpr unsigned IdleTextureUnit = 1;
GLuint IdleTexture = 0;

GLuint Program = 0;
GLuint VertexArray = 0;
GLuint VertexBuffer = 0;
// The ring's next free vertex.
int RingNext = 0;
FixedUniforms Uniforms;

// The client arrays glDrawArrays reads, as glVertexPointer, glColorPointer
// and glTexCoordPointer gave them: floats only.
struct ClientArray {
  int enabled;
  int size;
  int stride;  // in bytes, never 0: a packed array's stride is worked out
  const unsigned char* pointer;
};
ClientArray VertexArrayPointer, ColorArrayPointer, TexCoordArrayPointer;

// Refusals already reported, so each is said once.
constexpr int ReportedCapacity = 64;
const char* Reported[ReportedCapacity];
int ReportedCount = 0;

void GatherVertex(float x, float y, float z) {
  if (!InsideBegin) {
    FixedRefuse(GL_INVALID_OPERATION, "glVertex outside glBegin and glEnd");
    return;
  }
  if (GatheredCount == GatheredCapacity) {
    GatheredOverflow = 1;
    return;
  }
  FixedVertex& v = Gathered[GatheredCount++];
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  v.position[3] = 1.0f;
  std::memcpy(v.normal, Pipeline.normal, sizeof v.normal);
  std::memcpy(v.color, Pipeline.color, sizeof v.color);
  std::memcpy(v.texCoord, Pipeline.texCoord, sizeof v.texCoord);
}

// Quads become two triangles. Smooth shading splits them along the first
// corner's diagonal, (0, 1, 2) and (0, 2, 3), as desktop drivers do, so that
// colours blend the same way; flat shading splits along the other, (0, 1, 3)
// and (1, 2, 3), so that both triangles end on the quad's last vertex, whose
// colour GL gives the whole quad. Other modes go as they are.
int PrepareDrawn() {
  if (PrimitiveMode != FixedQuads) {
    std::memcpy(Drawn, Gathered, sizeof(FixedVertex) * GatheredCount);
    return GatheredCount;
  }
  static const int SmoothCorners[6] = {0, 1, 2, 0, 2, 3};
  static const int FlatCorners[6] = {0, 1, 3, 1, 2, 3};
  const int* corners = Pipeline.flatShading ? FlatCorners : SmoothCorners;
  int count = 0;
  for (int quad = 0; quad + 4 <= GatheredCount; quad += 4)
    for (int i = 0; i < 6; ++i) Drawn[count++] = Gathered[quad + corners[i]];
  return count;
}

void SetUniforms() {
  glUniformMatrix4fv(Uniforms.modelview, 1, GL_FALSE, CurrentMatrix(MatrixModelview).m);
  glUniformMatrix4fv(Uniforms.projection, 1, GL_FALSE, CurrentMatrix(MatrixProjection).m);
  glUniformMatrix4fv(Uniforms.textureMatrix, 1, GL_FALSE, CurrentMatrix(MatrixTexture).m);
  float normalMatrix[9];
  NormalMatrix(CurrentMatrix(MatrixModelview), normalMatrix);
  glUniformMatrix3fv(Uniforms.normalMatrix, 1, GL_FALSE, normalMatrix);
  glUniform1i(Uniforms.lighting, Pipeline.lighting && Pipeline.light0 ? 1 : 0);
  glUniform4fv(Uniforms.lightPosition, 1, Pipeline.lightPosition);
  glUniform4fv(Uniforms.materialAmbient, 1, Pipeline.materialAmbient);
  glUniform4fv(Uniforms.materialDiffuse, 1, Pipeline.materialDiffuse);
  glUniform1i(Uniforms.colorMaterial, Pipeline.colorMaterial);
  const int texturing = Pipeline.texture2D && Pipeline.boundTexture2D != 0 ? 1 : 0;
  glUniform1i(Uniforms.texturing, texturing);
  // Untextured draws sample the layer's own unit: WebGL refuses a draw whose
  // sampler reads a texture the framebuffer is drawing into, used or not.
  glUniform1i(Uniforms.sampler, texturing ? 0 : static_cast<int>(IdleTextureUnit));
  glUniform1i(Uniforms.flatShading, Pipeline.flatShading);
}

// Draws Drawn[0 ... count) as `mode` from the ring.
void DrawPrepared(unsigned mode, int count) {
  if (count == 0 || !Program) return;
  if (RingNext + count > RingCapacity) RingNext = 0;
  glUseProgram(Program);
  SetUniforms();
  glBindVertexArray(VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(sizeof(FixedVertex) * RingNext),
                  static_cast<GLsizeiptr>(sizeof(FixedVertex) * count), Drawn);
  glDrawArrays(mode, RingNext, count);
  RingNext += count;
}

// Element i of a client array as four floats, the missing ones from `fill`.
void ReadClientArray(const ClientArray& array, int i, const float fill[4], float out[4]) {
  std::memcpy(out, fill, sizeof(float) * 4);
  const float* element = reinterpret_cast<const float*>(array.pointer + static_cast<size_t>(i) * array.stride);
  for (int k = 0; k < array.size; ++k) out[k] = element[k];
}

void SetClientArray(ClientArray& array, int size, unsigned type, int stride, const void* pointer, int largest) {
  FixedReady();
  if (type != GL_FLOAT || size < 2 || size > largest || stride < 0) {
    FixedRefuse(GL_INVALID_ENUM, "a client array other than 2 to 4 floats");
    return;
  }
  array.size = size;
  array.stride = stride ? stride : static_cast<int>(sizeof(float)) * size;
  array.pointer = static_cast<const unsigned char*>(pointer);
}

ClientArray* ClientArrayOf(unsigned cap) {
  switch (cap) {
    case FixedVertexArray: return &VertexArrayPointer;
    case FixedColorArray: return &ColorArrayPointer;
    case FixedTextureCoordArray: return &TexCoordArrayPointer;
    default: return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The layer's program, buffers and errors
// ---------------------------------------------------------------------------

int FixedReady() {
#if defined(__EMSCRIPTEN__)
  // A page keeps its one context, but a context that was lost comes back
  // empty: FixedContextRestored forgets the program first.
  if (Program) return 1;
#else
  if (Program && glIsProgram(Program)) return 1;
#endif
  ResetMatrices();
  ResetPipeline();
  std::memset(TextureMakesMipmaps, 0, sizeof TextureMakesMipmaps);
  InsideBegin = 0;
  GatheredCount = 0;
  VertexArrayPointer = ColorArrayPointer = TexCoordArrayPointer = ClientArray{};
  Program = BuildFixedProgram(Uniforms);
  if (!Program) return 0;
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &IdleTexture);
  glActiveTexture(GL_TEXTURE0 + IdleTextureUnit);
  glBindTexture(GL_TEXTURE_2D, IdleTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glActiveTexture(GL_TEXTURE0);
  glGenVertexArrays(1, &VertexArray);
  glGenBuffers(1, &VertexBuffer);
  glBindVertexArray(VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(FixedVertex) * RingCapacity, nullptr, GL_DYNAMIC_DRAW);
  RingNext = 0;
  const GLsizei stride = sizeof(FixedVertex);
  glEnableVertexAttribArray(AttribPosition);
  glVertexAttribPointer(AttribPosition, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(FixedVertex, position)));
  glEnableVertexAttribArray(AttribNormal);
  glVertexAttribPointer(AttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(FixedVertex, normal)));
  glEnableVertexAttribArray(AttribColor);
  glVertexAttribPointer(AttribColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(FixedVertex, color)));
  glEnableVertexAttribArray(AttribTexCoord);
  glVertexAttribPointer(AttribTexCoord, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(FixedVertex, texCoord)));
  return 1;
}

void FixedContextRestored() {
  // The names belonged to the lost context; deleting them would only meet
  // the new one's.
  Program = 0;
  IdleTexture = 0;
  VertexArray = 0;
  VertexBuffer = 0;
  FixedReady();
}

void FixedRefuse(unsigned error, const char* what) {
  if (Pipeline.pendingError == GL_NO_ERROR) Pipeline.pendingError = error;
  for (int i = 0; i < ReportedCount; ++i)
    if (Reported[i] == what) return;
  if (ReportedCount < ReportedCapacity) Reported[ReportedCount++] = what;
  std::fprintf(stderr, "gl layer: refused %s\n", what);
}

unsigned FixedGetError() {
  const unsigned own = Pipeline.pendingError;
  Pipeline.pendingError = GL_NO_ERROR;
  return own != GL_NO_ERROR ? own : glGetError();
}

// ---------------------------------------------------------------------------
// glBegin, glEnd and the vertex attributes
// ---------------------------------------------------------------------------

void FixedBegin(unsigned mode) {
  FixedReady();
  if (InsideBegin) {
    FixedRefuse(GL_INVALID_OPERATION, "glBegin inside glBegin");
    return;
  }
  if (mode != FixedQuads && mode != GL_TRIANGLES && mode != GL_LINES) {
    FixedRefuse(GL_INVALID_ENUM, "glBegin: only GL_QUADS, GL_TRIANGLES and GL_LINES");
    return;
  }
  PrimitiveMode = mode;
  InsideBegin = 1;
  GatheredCount = 0;
  GatheredOverflow = 0;
}

void FixedEnd() {
  if (!InsideBegin) {
    FixedRefuse(GL_INVALID_OPERATION, "glEnd without glBegin");
    return;
  }
  InsideBegin = 0;
  if (GatheredOverflow) {
    FixedRefuse(GL_OUT_OF_MEMORY, "a glBegin batch larger than the layer holds");
    return;
  }
  DrawPrepared(PrimitiveMode == FixedQuads ? GL_TRIANGLES : PrimitiveMode, PrepareDrawn());
}

void FixedVertex2f(float x, float y) { GatherVertex(x, y, 0.0f); }
void FixedVertex3f(float x, float y, float z) { GatherVertex(x, y, z); }
void FixedVertex3fv(const float* v) { GatherVertex(v[0], v[1], v[2]); }

void FixedNormal3f(float x, float y, float z) {
  Pipeline.normal[0] = x;
  Pipeline.normal[1] = y;
  Pipeline.normal[2] = z;
}

void FixedNormal3fv(const float* v) { FixedNormal3f(v[0], v[1], v[2]); }

void FixedColor4f(float red, float green, float blue, float alpha) {
  const float color[4] = {red, green, blue, alpha};
  std::memcpy(Pipeline.color, color, sizeof color);
  if (Pipeline.colorMaterial) {
    std::memcpy(Pipeline.materialAmbient, color, sizeof color);
    std::memcpy(Pipeline.materialDiffuse, color, sizeof color);
  }
}

void FixedTexCoord2f(float s, float t) {
  const float point[4] = {s, t, 0.0f, 1.0f};
  std::memcpy(Pipeline.texCoord, point, sizeof point);
}

// ---------------------------------------------------------------------------
// Client arrays and glDrawArrays
// ---------------------------------------------------------------------------

void FixedEnableClientState(unsigned array) {
  FixedReady();
  ClientArray* client = ClientArrayOf(array);
  if (client) client->enabled = 1;
  else FixedRefuse(GL_INVALID_ENUM, "glEnableClientState: only vertex, colour and texture coordinate arrays");
}

void FixedDisableClientState(unsigned array) {
  FixedReady();
  ClientArray* client = ClientArrayOf(array);
  if (client) client->enabled = 0;
  else FixedRefuse(GL_INVALID_ENUM, "glDisableClientState: only vertex, colour and texture coordinate arrays");
}

void FixedVertexPointer(int size, unsigned type, int stride, const void* pointer) {
  SetClientArray(VertexArrayPointer, size, type, stride, pointer, 4);
}

void FixedColorPointer(int size, unsigned type, int stride, const void* pointer) {
  SetClientArray(ColorArrayPointer, size, type, stride, pointer, 4);
}

void FixedTexCoordPointer(int size, unsigned type, int stride, const void* pointer) {
  SetClientArray(TexCoordArrayPointer, size, type, stride, pointer, 4);
}

// The enabled arrays, the current attributes for the rest. Drawn in runs
// that keep whole primitives together, so the order of the primitives, and
// with it what blending makes of them, is GL's.
void FixedDrawArrays(unsigned mode, int first, int count) {
  FixedReady();
  if (InsideBegin) {
    FixedRefuse(GL_INVALID_OPERATION, "glDrawArrays inside glBegin");
    return;
  }
  if (mode != GL_TRIANGLES && mode != GL_LINES) {
    FixedRefuse(GL_INVALID_ENUM, "glDrawArrays: only GL_TRIANGLES and GL_LINES");
    return;
  }
  if (first < 0 || count < 0) {
    FixedRefuse(GL_INVALID_VALUE, "glDrawArrays: a negative first or count");
    return;
  }
  if (!VertexArrayPointer.enabled) return;
  const int corners = mode == GL_TRIANGLES ? 3 : 2;
  const int run = DrawnCapacity / corners * corners;
  count -= count % corners;
  static const float Origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int start = 0; start < count; start += run) {
    const int length = count - start < run ? count - start : run;
    for (int i = 0; i < length; ++i) {
      FixedVertex& v = Drawn[i];
      const int element = first + start + i;
      ReadClientArray(VertexArrayPointer, element, Origin, v.position);
      std::memcpy(v.normal, Pipeline.normal, sizeof v.normal);
      if (ColorArrayPointer.enabled) ReadClientArray(ColorArrayPointer, element, Origin, v.color);
      else std::memcpy(v.color, Pipeline.color, sizeof v.color);
      if (TexCoordArrayPointer.enabled) ReadClientArray(TexCoordArrayPointer, element, Origin, v.texCoord);
      else std::memcpy(v.texCoord, Pipeline.texCoord, sizeof v.texCoord);
    }
    DrawPrepared(mode, length);
  }
}
