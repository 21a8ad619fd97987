// The tools' one line of stderr output per message, and their failure exit.
#include "tools/common/tool_error.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* Name = "zem";

}  // namespace

void SetToolName(const char* name) { Name = name; }

const char* ToolName() { return Name; }

void ToolMessage(const std::string& line) { std::fprintf(stderr, "%s: %s\n", Name, line.c_str()); }

void Fail(const std::string& message) {
  ToolMessage(message);
  std::exit(ToolFailure);
}
