// OpenGL 1.x for the rooms that draw. On Windows gl.h needs the calling
// convention macros of windows.h; they are defined here so that no room above
// the platform layer includes windows.h itself.
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define WINGDIAPI __declspec(dllimport)
#define ZEM_DEFINED_GL_MACROS
#endif

#include <GL/gl.h>

#if defined(ZEM_DEFINED_GL_MACROS)
#undef ZEM_DEFINED_GL_MACROS
#endif
