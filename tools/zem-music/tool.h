// zem-music's shared pieces: reading a module file and the two commands.
// Errors go through Fail (tools/common/tool_error.h): exit status 1 on a bad
// module or bad arguments (or a failed write).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/tool_error.h"

// Reads a whole module file into `bytes`. On failure returns a message.
std::string ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes);

int RunRender(int argc, char** argv);
int RunInfo(int argc, char** argv);
