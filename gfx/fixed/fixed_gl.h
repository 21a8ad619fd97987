// The fixed-function GL the show draws with, rebuilt on shaders for
// contexts that have no fixed-function pipeline (OpenGL ES 3, WebGL 2).
//
// When the build selects this layer, gfx/gl.h maps every GL name the rooms
// above call onto these entry points, so gfx/ and show/ keep speaking
// OpenGL 1.x. The layer keeps the state shaders need (matrix stacks, the
// current vertex attributes, one light, texturing and shading switches) and
// passes the rest (blending, depth, culling, scissor, viewport, textures,
// framebuffers) to the context underneath.
//
// What it covers: GL_QUADS, GL_TRIANGLES and GL_LINES between glBegin and
// glEnd; GL_TRIANGLES and GL_LINES from client arrays of floats; the
// modelview, projection and texture matrix stacks; light 0 as a point or
// directional light with the default material or colour material;
// flat or smooth shading; one 2D texture modulating the colour; mipmaps made
// at upload. Anything else is refused: the call does nothing, the layer
// records GL_INVALID_ENUM (or GL_INVALID_OPERATION) for glGetError and says
// once on stderr what it refused.
//
// The program, the vertex arrays and the GL_ARRAY_BUFFER binding of its
// context are the layer's own: it binds them once and sends each uniform
// only when its value changes, so nothing else may bind a program, a vertex
// array or an array buffer there.
//
// The types are spelled as the GL types they stand for (GLenum is unsigned,
// GLfloat float, ...) so this header needs no GL header of its own.
#pragma once

// ---------------------------------------------------------------------------
// Vertices
// ---------------------------------------------------------------------------

void FixedBegin(unsigned mode);
void FixedEnd();
void FixedVertex2f(float x, float y);
void FixedVertex3f(float x, float y, float z);
void FixedVertex3fv(const float* v);
void FixedNormal3f(float x, float y, float z);
void FixedNormal3fv(const float* v);
void FixedColor4f(float red, float green, float blue, float alpha);
void FixedTexCoord2f(float s, float t);
// Client arrays of floats: positions of 2 to 4, colours of 3 or 4 and
// texture points of 2 to 4 components; the normal stays the current one.
void FixedEnableClientState(unsigned array);
void FixedDisableClientState(unsigned array);
void FixedVertexPointer(int size, unsigned type, int stride, const void* pointer);
void FixedColorPointer(int size, unsigned type, int stride, const void* pointer);
void FixedTexCoordPointer(int size, unsigned type, int stride, const void* pointer);
// GL_TRIANGLES or GL_LINES from the enabled arrays.
void FixedDrawArrays(unsigned mode, int first, int count);

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

void FixedMatrixMode(unsigned mode);
void FixedLoadIdentity();
void FixedPushMatrix();
void FixedPopMatrix();
void FixedTranslatef(float x, float y, float z);
void FixedScalef(float x, float y, float z);
void FixedRotatef(float angle, float x, float y, float z);
void FixedFrustum(double left, double right, double bottom, double top, double nearPlane, double farPlane);
void FixedOrtho(double left, double right, double bottom, double top, double nearPlane, double farPlane);

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

void FixedEnable(unsigned cap);
void FixedDisable(unsigned cap);
void FixedShadeModel(unsigned mode);
void FixedLightfv(unsigned light, unsigned pname, const float* params);
void FixedHint(unsigned target, unsigned mode);
void FixedBlendFunc(unsigned sfactor, unsigned dfactor);
void FixedViewport(int x, int y, int width, int height);
void FixedScissor(int x, int y, int width, int height);
void FixedClearColor(float red, float green, float blue, float alpha);
void FixedClearDepth(double depth);
void FixedClear(unsigned mask);
void FixedPixelStorei(unsigned pname, int param);
void FixedGetIntegerv(unsigned pname, int* params);
void FixedReadPixels(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels);
void FixedFinish();
// The layer's own refusal first, then the context's error.
unsigned FixedGetError();

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

void FixedGenTextures(int n, unsigned* textures);
void FixedDeleteTextures(int n, const unsigned* textures);
void FixedBindTexture(unsigned target, unsigned texture);
void FixedTexParameteri(unsigned target, unsigned pname, int param);
void FixedTexImage2D(unsigned target, int level, int internalFormat, int width, int height, int border,
                     unsigned format, unsigned type, const void* pixels);
void FixedTexSubImage2D(unsigned target, int level, int x, int y, int width, int height, unsigned format,
                        unsigned type, const void* pixels);

// ---------------------------------------------------------------------------
// The context
// ---------------------------------------------------------------------------

// The context underneath was lost and has been given back without any of
// its objects: the layer forgets its program, vertex array, buffer and idle
// texture, resets every record to GL's initial state and makes them again.
void FixedContextRestored();

// ---------------------------------------------------------------------------
// Entry points looked up by name
// ---------------------------------------------------------------------------

// The framebuffer-object calls of the context under their extension names;
// null for everything else (the multitexture calls included: the layer
// draws with one texture unit).
void* FixedGetProcAddress(const char* name);
