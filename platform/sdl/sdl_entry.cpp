// SDL backend: the Linux intro's entry point.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <csignal>

int main(int, char**) {
  // The intro's few lines go to stderr; when its reader has gone (a pipe
  // closed behind it) they are dropped, and the show runs as ever.
  std::signal(SIGPIPE, SIG_IGN);
  return RunIntro();
}
