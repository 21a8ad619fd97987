// OpenGL 1.x for the rooms that draw, with the enumerants and entry-point
// types of later versions and extensions (glext.h). On Windows gl.h needs the
// calling convention macros of windows.h; they are defined here so that no
// room above the platform layer includes windows.h itself.
#pragma once

#if defined(_WIN32) && !defined(APIENTRY)
#define APIENTRY __stdcall
#define WINGDIAPI __declspec(dllimport)
#endif

#include <GL/gl.h>
// Mesa's gl.h pulls glext.h in itself; the Windows gl.h stops at GL 1.1.
#include <GL/glext.h>
