// Fetching the GL extension entry points by name once a context is current.
#include "gfx/extensions.h"

#include "platform/platform.h"

// Set only by LoadTextureExt, from the three Arb pointers fetched just before it; a later call
// with a lookup that misses one sets it back to 0.
int MultitextureAvailable = 0;
// Set to 1 by every LoadTextureExt call, whatever the lookup finds; nothing in this file sets it
// to 0.
int MipmapGeneration = 0;

// Null until a Load call fetches them; each Load call rewrites all of its pointers, null ones
// included.
PFNGLMULTITEXCOORD2FARBPROC ArbMultiTexCoord2f = nullptr;
PFNGLMULTITEXCOORD3FARBPROC ArbMultiTexCoord3f = nullptr;
PFNGLACTIVETEXTUREARBPROC ArbActiveTexture = nullptr;

PFNGLGENFRAMEBUFFERSEXTPROC FboGenFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFEREXTPROC FboBindFramebuffer = nullptr;
PFNGLDELETEFRAMEBUFFERSEXTPROC FboDeleteFramebuffers = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DEXTPROC FboFramebufferTexture2D = nullptr;
PFNGLGENRENDERBUFFERSEXTPROC FboGenRenderbuffers = nullptr;
PFNGLBINDRENDERBUFFEREXTPROC FboBindRenderbuffer = nullptr;
PFNGLRENDERBUFFERSTORAGEEXTPROC FboRenderbufferStorage = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC FboFramebufferRenderbuffer = nullptr;
PFNGLDELETERENDERBUFFERSEXTPROC FboDeleteRenderbuffers = nullptr;
PFNGLFRAMEBUFFERTEXTURELAYEREXTPROC FboFramebufferTextureLayer = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC FboCheckFramebufferStatus = nullptr;

// Entry points come back as data pointers; the cast to a function pointer
// type goes through this one template.
template <typename Proc>
static void Fetch(ProcLookup lookup, Proc& proc, const char* name) {
  // Assigns even when the lookup answers null, so a name the current context lacks clears a
  // pointer left from an earlier context rather than keeping it.
  proc = reinterpret_cast<Proc>(lookup(name));
}

// ---------------------------------------------------------------------------
// Multitexture and mipmap generation
// ---------------------------------------------------------------------------

void LoadTextureExt(ProcLookup lookup) {
  Fetch(lookup, ArbMultiTexCoord2f, "glMultiTexCoord2fARB");
  Fetch(lookup, ArbMultiTexCoord3f, "glMultiTexCoord3fARB");
  Fetch(lookup, ArbActiveTexture, "glActiveTextureARB");
  MultitextureAvailable = ArbMultiTexCoord2f && ArbMultiTexCoord3f && ArbActiveTexture ? 1 : 0;
  MipmapGeneration = 1;
  // Called straight through GL rather than through an extension pointer, so a context must be
  // current before this runs.
  glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
}

void InitTextureExt() { LoadTextureExt(ZEM_GL_PROC_LOOKUP); }

// ---------------------------------------------------------------------------
// Framebuffer objects
// ---------------------------------------------------------------------------

int LoadFramebufferExt(ProcLookup lookup) {
  // FboFramebufferTextureLayer is fetched with the rest but left out of the returned check, so it
  // can be null when this returns 1.
  Fetch(lookup, FboGenFramebuffers, "glGenFramebuffersEXT");
  Fetch(lookup, FboBindFramebuffer, "glBindFramebufferEXT");
  Fetch(lookup, FboDeleteFramebuffers, "glDeleteFramebuffersEXT");
  Fetch(lookup, FboFramebufferTexture2D, "glFramebufferTexture2DEXT");
  Fetch(lookup, FboGenRenderbuffers, "glGenRenderbuffersEXT");
  Fetch(lookup, FboBindRenderbuffer, "glBindRenderbufferEXT");
  Fetch(lookup, FboRenderbufferStorage, "glRenderbufferStorageEXT");
  Fetch(lookup, FboFramebufferRenderbuffer, "glFramebufferRenderbufferEXT");
  Fetch(lookup, FboDeleteRenderbuffers, "glDeleteRenderbuffersEXT");
  Fetch(lookup, FboFramebufferTextureLayer, "glFramebufferTextureLayerEXT");
  Fetch(lookup, FboCheckFramebufferStatus, "glCheckFramebufferStatusEXT");
  // The renderbuffer calls are fetched for completeness but never called;
  // the render targets cannot work without the rest.
  return FboGenFramebuffers && FboBindFramebuffer && FboDeleteFramebuffers && FboFramebufferTexture2D &&
                 FboCheckFramebufferStatus
             ? 1
             : 0;
}

int InitFramebufferExt() { return LoadFramebufferExt(ZEM_GL_PROC_LOOKUP); }

// ---------------------------------------------------------------------------
// A context given back
// ---------------------------------------------------------------------------

void RenewGLContext() {
#if defined(ZEM_GL_LAYER)
  // The layer's program, buffers, vertex arrays and idle texture are made again here, before the
  // entry points are fetched.
  FixedContextRestored();
#endif
  InitTextureExt();
  // Its 1 or 0 is not kept; the Fbo pointers themselves show afterward what was found.
  InitFramebufferExt();
}
