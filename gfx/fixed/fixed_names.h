// Sends the GL names the rooms above call to the layer's entry points. Only
// gfx/gl.h includes this, and only when the build selects the layer.
#pragma once

#include "gfx/fixed/fixed_gl.h"

// Each define renames the token from here to the end of the including file, so a call written
// glBegin(...) compiles as FixedBegin(...) with the same arguments.
#define glBegin FixedBegin
#define glEnd FixedEnd
#define glVertex2f FixedVertex2f
#define glVertex3f FixedVertex3f
#define glVertex3fv FixedVertex3fv
#define glNormal3f FixedNormal3f
#define glNormal3fv FixedNormal3fv
#define glColor4f FixedColor4f
#define glTexCoord2f FixedTexCoord2f
#define glEnableClientState FixedEnableClientState
#define glDisableClientState FixedDisableClientState
#define glVertexPointer FixedVertexPointer
#define glColorPointer FixedColorPointer
#define glTexCoordPointer FixedTexCoordPointer
#define glDrawArrays FixedDrawArrays

// glFrustum and glOrtho take doubles here as in OpenGL 1.x, so callers pass their arguments
// unchanged and the layer narrows them to float.
#define glMatrixMode FixedMatrixMode
#define glLoadIdentity FixedLoadIdentity
#define glPushMatrix FixedPushMatrix
#define glPopMatrix FixedPopMatrix
#define glTranslatef FixedTranslatef
#define glScalef FixedScalef
#define glRotatef FixedRotatef
#define glFrustum FixedFrustum
#define glOrtho FixedOrtho

// A pass-through such as the glEnable in fixed_state.cpp reaches the context only in a file where
// these names are not defined; otherwise it would land back in FixedEnable.
#define glEnable FixedEnable
#define glDisable FixedDisable
#define glShadeModel FixedShadeModel
#define glLightfv FixedLightfv
#define glHint FixedHint
#define glBlendFunc FixedBlendFunc
#define glViewport FixedViewport
#define glScissor FixedScissor
#define glClearColor FixedClearColor
#define glClearDepth FixedClearDepth
#define glClear FixedClear
#define glPixelStorei FixedPixelStorei
#define glGetIntegerv FixedGetIntegerv
#define glReadPixels FixedReadPixels
#define glFinish FixedFinish
#define glGetError FixedGetError

// Names not listed, such as the framebuffer-object calls, are not renamed here;
// FixedGetProcAddress hands those out.
#define glGenTextures FixedGenTextures
#define glDeleteTextures FixedDeleteTextures
#define glBindTexture FixedBindTexture
#define glTexParameteri FixedTexParameteri
#define glTexImage2D FixedTexImage2D
#define glTexSubImage2D FixedTexSubImage2D
