// The tools' one line of stderr output per message, and their failure exit.
#include "tools/common/tool_error.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

const char* Name = "zem";

}  // namespace

void SetToolName(const char* name) {
  Name = name;
#ifndef _WIN32
  // A write to a pipe whose reader has gone fails with EPIPE, which the
  // writers report (standard_output.h), instead of ending the tool unheard.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

const char* ToolName() { return Name; }

void ToolMessage(const std::string& line) { std::fprintf(stderr, "%s: %s\n", Name, line.c_str()); }

void Fail(const std::string& message) {
  ToolMessage(message);
  std::exit(ToolFailure);
}
