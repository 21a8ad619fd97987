// The one interface between ZEM and the machine it runs on.
//
// Everything above platform/ includes this header (and sound_device.h for the
// sound device) and nothing else of the platform: no windows.h, SDL.h, EGL or
// dsound.h. Each executable links exactly one backend:
//   win32/      the Windows intro: Win32 window and question, WGL, DirectSound
//   sdl/        the Linux intro: SDL2 window and question, stage framebuffer
//   offscreen/  tests and tools: EGL surfaceless context, virtual sound device
//
// OpenGL itself is not wrapped: gfx/ and show/ call GL 1.x directly once a
// context is current.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------

// A fixed, zero-filled block of `size` bytes; null when it cannot be had.
void* AllocZeroedBlock(size_t size);
void FreeBlock(void* block);

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

// Asks the frame loop to end: WM_QUIT to the main window on Windows, the same
// request through the backend's own queue elsewhere.
void PostQuit();

// The native window as an opaque handle (the HWND on Windows, which the sound
// device needs for DirectSound's cooperative level); null offscreen.
void* PlatformMainWindow();

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

// The high-resolution counter and its ticks per second.
int64_t PlatformCounter();
int64_t PlatformCounterFrequency();

// ---------------------------------------------------------------------------
// GL
// ---------------------------------------------------------------------------

// Address of a GL or window-system entry point by name, or null when the
// current context does not offer it (wglGetProcAddress, SDL_GL_GetProcAddress
// or eglGetProcAddress underneath).
void* PlatformGetProcAddress(const char* name);

// The framebuffer object that stands for the window: 0 on Windows and on the
// offscreen backend, the 800 x 600 stage framebuffer of the SDL backend.
// Code that returns from a render target binds this instead of assuming 0.
unsigned PlatformWindowFramebuffer();
