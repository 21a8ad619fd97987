// The intro's own module, compiled into the program.
#include "assets/music/module_data.h"
#include "music/music.h"

int EmbeddedModule(const uint8_t** bytes, size_t* size) {
  UnpackZemModule();
  *bytes = ZemModule;
  *size = ZemModuleSize;
  return 1;
}

int LoadModule(void* window) {
  UnpackZemModule();
  return LoadModuleBytes(ZemModule, ZemModuleSize, window);
}
