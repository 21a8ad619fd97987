// Writes to standard output that stop the tool when they fail.
#include "tools/common/standard_output.h"

#include "tools/common/tool_error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void FailStandardOutput(int error) {
  if (error == EPIPE) Fail("cannot write to standard output: its reader has gone");
  Fail(std::string("cannot write to standard output: ") + std::strerror(error ? error : EIO));
}

}  // namespace

void WriteStandardOutput(const void* bytes, size_t size) {
  errno = 0;
  if (size > 0 && std::fwrite(bytes, 1, size, stdout) != size) FailStandardOutput(errno);
  if (std::fflush(stdout) != 0) FailStandardOutput(errno);
}

void PrintStandardOutput(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  errno = 0;
  const int written = std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  if (written < 0) FailStandardOutput(errno);
  WriteStandardOutput(nullptr, 0);
}

void CheckStandardOutputReader() {
#ifndef _WIN32
  // A pipe's writing end reports POLLERR once no reader is left, whatever
  // events were asked for.
  pollfd output = {STDOUT_FILENO, 0, 0};
  if (poll(&output, 1, 0) == 1 && (output.revents & POLLERR)) FailStandardOutput(EPIPE);
#endif
}
