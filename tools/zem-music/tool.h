// zem-music's shared pieces: reading a module file and the two commands.
// Errors go through Fail (tools/common/tool_error.h): exit status 1 on a bad
// module or bad arguments (or a failed write).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/tool_error.h"

// Reads a whole module file; fails when it cannot.
std::vector<uint8_t> ReadModuleFile(const std::string& path);

// The commands, given the words after their name.
int RunRender(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args);
