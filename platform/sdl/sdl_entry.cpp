// SDL backend: the Linux intro's entry point.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int, char**) { return RunIntro(); }
