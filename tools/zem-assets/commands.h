// The commands of zem-assets. Each takes the arguments after its name,
// returns the exit status, and ends the tool through Fail on failure.
#pragma once

#include <string>
#include <vector>

int RunBuild(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunTile(const std::vector<std::string>& args);
int RunDrawLogo(const std::vector<std::string>& args);
int RunDrawFont(const std::vector<std::string>& args);
int RunDrawIcon(const std::vector<std::string>& args);

// The assets folder of the source tree the tool was built from.
std::string DefaultAssetsDir();

// Takes "--name VALUE" out of args; returns whether it was there. Fails when
// the value is missing.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value);

// Fails if any argument is left over.
void RejectExtraArguments(const std::vector<std::string>& args);
