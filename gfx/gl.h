// OpenGL 1.x for the rooms that draw, with the enumerants and entry-point
// types of later versions and extensions (glext.h). On Windows gl.h needs the
// calling convention macros of windows.h; they are defined here so that no
// room above the platform layer includes windows.h itself.
//
// Builds with ZEM_GL_LAYER draw on contexts without a fixed-function
// pipeline (OpenGL ES 3, WebGL 2): the GL 1.x names then lead to the layer
// of gfx/fixed/, which rebuilds the subset the show uses on shaders.
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define WINGDIAPI __declspec(dllimport)
#endif

#include <GL/gl.h>
// Mesa's gl.h pulls glext.h in itself; the Windows gl.h stops at GL 1.1.
#include <GL/glext.h>

#if defined(ZEM_GL_LAYER)
#include "gfx/fixed/fixed_names.h"
// Entry points looked up by name come from the layer too.
#define ZEM_GL_PROC_LOOKUP FixedGetProcAddress
#else
#define ZEM_GL_PROC_LOOKUP PlatformGetProcAddress
#endif
