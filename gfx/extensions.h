// GL extension entry points: framebuffer objects for the render targets and
// the multitexture calls, fetched by name once the GL context is current.
#pragma once

#include "gfx/gl.h"

// Looks an entry point up by name; null when the context does not offer it.
using ProcLookup = void* (*)(const char* name);

// ---------------------------------------------------------------------------
// Multitexture and mipmap generation
// ---------------------------------------------------------------------------

// 1 when glMultiTexCoord2fARB, glMultiTexCoord3fARB and glActiveTextureARB
// were all found; 0 otherwise.
extern int MultitextureAvailable;
// 1 once InitTextureExt has run: mipmapped textures are then built with the
// GL_GENERATE_MIPMAP texture parameter. Never cleared.
extern int MipmapGeneration;

extern PFNGLMULTITEXCOORD2FARBPROC ArbMultiTexCoord2f;
extern PFNGLMULTITEXCOORD3FARBPROC ArbMultiTexCoord3f;
extern PFNGLACTIVETEXTUREARBPROC ArbActiveTexture;

// Fetches the multitexture entry points through the platform layer, sets
// MipmapGeneration and asks for the nicest mipmap generation. Leaves the
// GL_GENERATE_MIPMAP_HINT changed.
void InitTextureExt();
// The same with an explicit lookup, so that a missing entry point can be
// simulated.
void LoadTextureExt(ProcLookup lookup);

// ---------------------------------------------------------------------------
// A context given back
// ---------------------------------------------------------------------------

// After the context was lost and given back empty: the GL layer underneath
// (in builds that draw through one) makes its own objects again, and the
// entry points are fetched again, as at set-up. The objects of the rooms
// above are theirs to make again.
void RenewGLContext();

// ---------------------------------------------------------------------------
// Framebuffer objects
// ---------------------------------------------------------------------------

extern PFNGLGENFRAMEBUFFERSEXTPROC FboGenFramebuffers;
extern PFNGLBINDFRAMEBUFFEREXTPROC FboBindFramebuffer;
extern PFNGLDELETEFRAMEBUFFERSEXTPROC FboDeleteFramebuffers;
extern PFNGLFRAMEBUFFERTEXTURE2DEXTPROC FboFramebufferTexture2D;
extern PFNGLGENRENDERBUFFERSEXTPROC FboGenRenderbuffers;
extern PFNGLBINDRENDERBUFFEREXTPROC FboBindRenderbuffer;
extern PFNGLRENDERBUFFERSTORAGEEXTPROC FboRenderbufferStorage;
extern PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC FboFramebufferRenderbuffer;
extern PFNGLDELETERENDERBUFFERSEXTPROC FboDeleteRenderbuffers;
extern PFNGLFRAMEBUFFERTEXTURELAYEREXTPROC FboFramebufferTextureLayer;
extern PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC FboCheckFramebufferStatus;

// Fetches the framebuffer-object entry points through the platform layer.
// Returns 1 when every entry point the render targets call is there
// (generate, bind, delete, attach a texture, check completeness), 0 when one
// is missing: the render targets cannot work and set-up must stop.
int InitFramebufferExt();
// The same with an explicit lookup.
int LoadFramebufferExt(ProcLookup lookup);
