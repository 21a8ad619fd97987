// The offscreen backend's GL part for a test that links its window and
// system parts without EGL: no context can be made, no entry point is found,
// and the window's framebuffer is the default one.
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"

int OffscreenOpen(int, int) { return 0; }

void OffscreenClose() {}

void* PlatformGetProcAddress(const char*) { return nullptr; }

unsigned PlatformWindowFramebuffer() { return 0; }
