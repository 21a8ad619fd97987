// Two pixel-buffer objects used in turn for the stage's read-back.
#include "tools/zem-capture/readback.h"

#include "gfx/gl.h"
#include "platform/platform.h"
#include "tools/zem-capture/stage.h"
#include "tools/zem-capture/stopwatch.h"

#include <cstring>

namespace {

// Buffer-object entry points, looked up by name in OpenReadback; the later calls reach GL's
// buffers only through them.
struct BufferCalls {
  PFNGLGENBUFFERSPROC genBuffers;
  PFNGLDELETEBUFFERSPROC deleteBuffers;
  PFNGLBINDBUFFERPROC bindBuffer;
  PFNGLBUFFERDATAPROC bufferData;
  PFNGLMAPBUFFERPROC mapBuffer;
  PFNGLUNMAPBUFFERPROC unmapBuffer;
};

BufferCalls Calls;
GLuint Buffers[2];
// The buffer the next read goes into, and the reads started but not yet
// collected (at most two, the older one in Buffers[Next]).
int Next = 0;
int Outstanding = 0;

const char CannotRead[] = "this OpenGL cannot read pixels into buffer objects";

// Stores the address found for `name` in `*function` and reports whether there was one, so
// OpenReadback stops at the first call this GL lacks.
template <typename Function>
bool Load(Function* function, const char* name) {
  *function = reinterpret_cast<Function>(PlatformGetProcAddress(name));
  return *function != nullptr;
}

}  // namespace

std::string OpenReadback() {
  if (!Load(&Calls.genBuffers, "glGenBuffers") || !Load(&Calls.deleteBuffers, "glDeleteBuffers") ||
      !Load(&Calls.bindBuffer, "glBindBuffer") || !Load(&Calls.bufferData, "glBufferData") ||
      !Load(&Calls.mapBuffer, "glMapBuffer") || !Load(&Calls.unmapBuffer, "glUnmapBuffer"))
    return CannotRead;
  // Each buffer gets StageBytes of storage and no contents; at four bytes a pixel and a pack
  // alignment of 4, one read fills exactly that.
  Calls.genBuffers(2, Buffers);
  for (GLuint buffer : Buffers) {
    Calls.bindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    Calls.bufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(StageBytes), nullptr, GL_STREAM_READ);
  }
  // Unbinding keeps any other pixel read writing to client memory instead of into a buffer.
  Calls.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  Next = 0;
  Outstanding = 0;
  // A failed allocation shows only in the GL error flag.
  return glGetError() == GL_NO_ERROR ? "" : CannotRead;
}

void StartReadback() {
  const double start = StopwatchNow();
  // With a pack buffer bound, glReadPixels takes its null pointer as offset 0 in that buffer and
  // can return before the copy is done.
  Calls.bindBuffer(GL_PIXEL_PACK_BUFFER, Buffers[Next]);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Four bytes a pixel in the order the rasteriser keeps them: no swizzle.
  glReadPixels(0, 0, StageWidth, StageHeight, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  Calls.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  Next ^= 1;
  ++Outstanding;
  AddLap(LapReadback, start);
}

std::string CollectReadback(uint8_t* out) {
  const double start = StopwatchNow();
  // With two reads pending, Next has flipped twice and points back at the older one; with one,
  // that read sits in the other buffer. Example: Open, Start into 0, Start into 1 leaves Next 0
  // and Outstanding 2, so buffer 0 is mapped, and the next Start reuses it. With none pending, the
  // buffer written last is mapped again.
  Calls.bindBuffer(GL_PIXEL_PACK_BUFFER, Buffers[Outstanding == 2 ? Next : Next ^ 1]);
  if (Outstanding > 0) --Outstanding;
  // Mapping waits until the read into this buffer has finished.
  const void* pixels = Calls.mapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
  if (pixels) {
    std::memcpy(out, pixels, StageBytes);
    Calls.unmapBuffer(GL_PIXEL_PACK_BUFFER);
  }
  Calls.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  AddLap(LapReadback, start);
  return pixels ? "" : "cannot read the frame back from OpenGL";
}

void CloseReadback() {
  // Skipped when OpenReadback never loaded the calls or made the buffers; zeroing both afterwards
  // makes a second close do nothing.
  if (Calls.deleteBuffers && Buffers[0]) Calls.deleteBuffers(2, Buffers);
  Buffers[0] = Buffers[1] = 0;
}
