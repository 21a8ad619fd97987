// zem-capture's failure line.
#include "tools/zem-capture/capture_fail.h"

#include <cstdio>
#include <cstdlib>

// Prints one prefixed stderr line, then ends with status 1; std::exit runs no local destructors.
void Fail(const std::string& message) {
  std::fprintf(stderr, "zem-capture: %s\n", message.c_str());
  std::exit(1);
}
