// The commands of zem-assets. Each takes the arguments after its name,
// returns the exit status, and ends the tool through Fail on failure.
#pragma once

#include <string>
#include <vector>

#include "tools/common/command_line.h"

int RunBuild(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunTile(const std::vector<std::string>& args);
int RunDrawLogo(const std::vector<std::string>& args);
int RunDrawFont(const std::vector<std::string>& args);
int RunDrawIcon(const std::vector<std::string>& args);

// The assets folder of the source tree the tool was built from.
std::string DefaultAssetsDir();

// Reads a command's arguments: its value options (each "--name VALUE") and
// the words that are not options, which it returns. Fails on an unknown
// option or a missing value.
std::vector<std::string> ReadCommandArguments(const std::vector<std::string>& args,
                                              std::vector<ToolOption> options = {});

// Fails if any argument is left over.
void RejectExtraArguments(const std::vector<std::string>& args);
