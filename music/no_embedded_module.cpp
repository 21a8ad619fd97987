// A build without the intro's module: loading it fails, so the show runs
// silent, and the tools say that there is none.
#include "music/music.h"

int EmbeddedModule(const uint8_t**, size_t*) { return 0; }

int LoadModule(void*) { return 0; }
