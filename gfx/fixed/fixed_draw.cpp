// glBegin and glEnd, whose vertices are gathered with the current attributes
// and drawn at glEnd in one call, and glDrawArrays over client arrays, whose
// bytes go to the context as they lie. Every draw hands its vertices over as
// its buffer's whole new store, so the context gives it fresh storage and
// never waits for, or copies around, the draws still reading the old one;
// and a draw sends only the uniforms and bindings that changed since the
// draw before it.
#include "gfx/fixed/fixed_enums.h"
#include "gfx/fixed/fixed_gl.h"
#include "gfx/fixed/fixed_shaders.h"
#include "gfx/fixed/fixed_state.h"

#include <cstddef>
#include <cstdint>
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
// A quad's four vertices become six. Client arrays the context cannot read
// as they lie are copied here in runs of this many.
constexpr int DrawnCapacity = GatheredCapacity / 4 * 6;
// The widest stride WebGL reads an attribute with.
constexpr int WidestStride = 255;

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
// Whether Program has linked: 0 while the context has not said, 1 once it
// has, -1 when it refused (nothing is drawn in that context).
int ProgramLinked = 0;
// The layer's own vertices (glBegin blocks, and client arrays copied into
// Drawn) in OwnBuffer, read by OwnVertexArray at fixed places; client arrays
// in ClientBuffer, which ClientVertexArray is pointed into at each draw.
GLuint OwnVertexArray = 0;
GLuint OwnBuffer = 0;
GLuint ClientVertexArray = 0;
GLuint ClientBuffer = 0;
FixedUniforms Uniforms;

// What the context holds already. The layer's program, vertex arrays and
// buffers are the only ones bound in its context, so what it bound last is
// still bound.
struct SentState {
  int programInUse;
  GLuint vertexArray;
  GLuint arrayBuffer;
  // ClientVertexArray's attributes that read an array.
  int clientArrayOn[4];
  float modelview[16], projection[16], textureMatrix[16], normalMatrix[9];
  float lightPosition[4], materialAmbient[4], materialDiffuse[4];
  int lighting, colorMaterial, texturing, sampler, flatShading;
};
SentState Sent;
// The normal matrix and the modelview it was worked out from.
float NormalMatrixOf[16];
float NormalMatrixValue[9];

// A fresh program holds nothing the layer sent: every value is set to one
// no draw sends (all bits set: a NaN, or -1), so the first draw sends all.
void ForgetSentState() {
  std::memset(&Sent, 0xFF, sizeof Sent);
  Sent.programInUse = 0;
  Sent.vertexArray = 0;
  Sent.arrayBuffer = 0;
  std::memset(NormalMatrixOf, 0xFF, sizeof NormalMatrixOf);
}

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

// ---------------------------------------------------------------------------
// What a draw sends
// ---------------------------------------------------------------------------

void SendMatrix4(int location, float sent[16], const float value[16]) {
  if (std::memcmp(sent, value, sizeof(float) * 16) == 0) return;
  std::memcpy(sent, value, sizeof(float) * 16);
  glUniformMatrix4fv(location, 1, GL_FALSE, value);
}

void SendMatrix3(int location, float sent[9], const float value[9]) {
  if (std::memcmp(sent, value, sizeof(float) * 9) == 0) return;
  std::memcpy(sent, value, sizeof(float) * 9);
  glUniformMatrix3fv(location, 1, GL_FALSE, value);
}

void SendVector4(int location, float sent[4], const float value[4]) {
  if (std::memcmp(sent, value, sizeof(float) * 4) == 0) return;
  std::memcpy(sent, value, sizeof(float) * 4);
  glUniform4fv(location, 1, value);
}

void SendInt(int location, int& sent, int value) {
  if (sent == value) return;
  sent = value;
  glUniform1i(location, value);
}

// The program's uniforms from the layer's records; 0 when the program did
// not link. What only lighting reads (the normal matrix, the light, the
// material) and what only texturing reads (the texture matrix) waits while
// that is off: the program keeps what it was last sent, and the draw that
// turns it on sends the values of the moment.
int SetUniforms() {
  if (ProgramLinked == 0) ProgramLinked = FinishFixedProgram(Program, Uniforms) ? 1 : -1;
  if (ProgramLinked < 0) return 0;
  if (!Sent.programInUse) {
    glUseProgram(Program);
    Sent.programInUse = 1;
  }
  const FixedMatrix& modelview = CurrentMatrix(MatrixModelview);
  SendMatrix4(Uniforms.modelview, Sent.modelview, modelview.m);
  SendMatrix4(Uniforms.projection, Sent.projection, CurrentMatrix(MatrixProjection).m);
  const int lighting = Pipeline.lighting && Pipeline.light0 ? 1 : 0;
  SendInt(Uniforms.lighting, Sent.lighting, lighting);
  if (lighting) {
    if (std::memcmp(NormalMatrixOf, modelview.m, sizeof NormalMatrixOf) != 0) {
      std::memcpy(NormalMatrixOf, modelview.m, sizeof NormalMatrixOf);
      NormalMatrix(modelview, NormalMatrixValue);
    }
    SendMatrix3(Uniforms.normalMatrix, Sent.normalMatrix, NormalMatrixValue);
    SendVector4(Uniforms.lightPosition, Sent.lightPosition, Pipeline.lightPosition);
    SendVector4(Uniforms.materialAmbient, Sent.materialAmbient, Pipeline.materialAmbient);
    SendVector4(Uniforms.materialDiffuse, Sent.materialDiffuse, Pipeline.materialDiffuse);
    SendInt(Uniforms.colorMaterial, Sent.colorMaterial, Pipeline.colorMaterial);
  }
  const int texturing = Pipeline.texture2D && Pipeline.boundTexture2D != 0 ? 1 : 0;
  SendInt(Uniforms.texturing, Sent.texturing, texturing);
  // Untextured draws sample the layer's own unit: WebGL refuses a draw whose
  // sampler reads a texture the framebuffer is drawing into, used or not.
  SendInt(Uniforms.sampler, Sent.sampler, texturing ? 0 : static_cast<int>(IdleTextureUnit));
  if (texturing) SendMatrix4(Uniforms.textureMatrix, Sent.textureMatrix, CurrentMatrix(MatrixTexture).m);
  SendInt(Uniforms.flatShading, Sent.flatShading, Pipeline.flatShading);
  return 1;
}

void BindVertexArray(GLuint array) {
  if (Sent.vertexArray == array) return;
  Sent.vertexArray = array;
  glBindVertexArray(array);
}

void BindArrayBuffer(GLuint buffer) {
  if (Sent.arrayBuffer == buffer) return;
  Sent.arrayBuffer = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

// `bytes` become the buffer's whole store.
void Upload(GLuint buffer, const void* data, size_t bytes) {
  BindArrayBuffer(buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

// Draws Drawn[0 ... count) as `mode`.
void DrawPrepared(unsigned mode, int count) {
  if (count == 0 || !Program || !SetUniforms()) return;
  BindVertexArray(OwnVertexArray);
  Upload(OwnBuffer, Drawn, sizeof(FixedVertex) * count);
  glDrawArrays(mode, 0, count);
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

// Elements [first, first + count) of the enabled client arrays straight from
// where they lie: the bytes from the lowest to the highest of them go to the
// context in one piece, and ClientVertexArray reads each array inside it
// with its own size and stride. GL fills what an array leaves out as the
// layer would, (0, 0, 0, 1); an attribute without an array takes the
// current value. Returns 0, drawing nothing, where the context cannot read
// the arrays so (a stride WebGL refuses, floats out of line) or where they
// lie so far apart that the bytes between would outweigh them: those are
// copied instead.
int DrawClientArrays(unsigned mode, int first, int count) {
  struct Attribute {
    unsigned location;
    const ClientArray* array;
    const float* current;
  };
  const float normal[4] = {Pipeline.normal[0], Pipeline.normal[1], Pipeline.normal[2], 1.0f};
  const Attribute attributes[4] = {
      {AttribPosition, &VertexArrayPointer, nullptr},
      {AttribNormal, nullptr, normal},
      {AttribColor, ColorArrayPointer.enabled ? &ColorArrayPointer : nullptr, Pipeline.color},
      {AttribTexCoord, TexCoordArrayPointer.enabled ? &TexCoordArrayPointer : nullptr, Pipeline.texCoord},
  };
  const unsigned char* lowest = nullptr;
  const unsigned char* highest = nullptr;
  size_t read = 0;
  for (const Attribute& attribute : attributes) {
    const ClientArray* array = attribute.array;
    if (!array) continue;
    if (array->stride > WidestStride || array->stride % 4 != 0 ||
        reinterpret_cast<uintptr_t>(array->pointer) % 4 != 0)
      return 0;
    const unsigned char* start = array->pointer + static_cast<size_t>(first) * array->stride;
    const unsigned char* end = start + static_cast<size_t>(count - 1) * array->stride + sizeof(float) * array->size;
    if (!lowest || start < lowest) lowest = start;
    if (!highest || end > highest) highest = end;
    read += static_cast<size_t>(end - start);
  }
  const size_t bytes = static_cast<size_t>(highest - lowest);
  if (bytes > 2 * read) return 0;

  if (!SetUniforms()) return 1;
  BindVertexArray(ClientVertexArray);
  Upload(ClientBuffer, lowest, bytes);
  for (const Attribute& attribute : attributes) {
    const unsigned location = attribute.location;
    const ClientArray* array = attribute.array;
    const int on = array ? 1 : 0;
    if (Sent.clientArrayOn[location] != on) {
      Sent.clientArrayOn[location] = on;
      if (on) glEnableVertexAttribArray(location);
      else glDisableVertexAttribArray(location);
    }
    if (on) {
      const size_t offset = static_cast<size_t>(array->pointer + static_cast<size_t>(first) * array->stride - lowest);
      glVertexAttribPointer(location, array->size, GL_FLOAT, GL_FALSE, array->stride,
                            reinterpret_cast<const void*>(offset));
    } else {
      glVertexAttrib4fv(location, attribute.current);
    }
  }
  glDrawArrays(mode, 0, count);
  return 1;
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
  // The program is compiled while set-up goes on; the first draw waits for it.
  Program = StartFixedProgram();
  if (!Program) return 0;
  ProgramLinked = 0;
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &IdleTexture);
  glActiveTexture(GL_TEXTURE0 + IdleTextureUnit);
  glBindTexture(GL_TEXTURE_2D, IdleTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glActiveTexture(GL_TEXTURE0);
  ForgetSentState();
  glGenBuffers(1, &OwnBuffer);
  glGenBuffers(1, &ClientBuffer);
  glGenVertexArrays(1, &OwnVertexArray);
  glGenVertexArrays(1, &ClientVertexArray);
  BindVertexArray(OwnVertexArray);
  BindArrayBuffer(OwnBuffer);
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
  // ClientVertexArray's attributes start with no array: each draw turns on
  // those it reads.
  for (int& on : Sent.clientArrayOn) on = 0;
  return 1;
}

void FixedContextRestored() {
  // The names belonged to the lost context; deleting them would only meet
  // the new one's.
  Program = 0;
  IdleTexture = 0;
  OwnVertexArray = ClientVertexArray = 0;
  OwnBuffer = ClientBuffer = 0;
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

// The enabled arrays, the current attributes for the rest: in one draw as
// the arrays lie, or else copied into Drawn in runs that keep whole
// primitives together, so the order of the primitives, and with it what
// blending makes of them, is GL's either way.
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
  count -= count % corners;
  if (count == 0 || !Program || DrawClientArrays(mode, first, count)) return;
  const int run = DrawnCapacity / corners * corners;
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
