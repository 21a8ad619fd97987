// zem-music's shared pieces: error reporting and reading a module file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Exit codes: 0 success, 1 a bad module or bad arguments (or a failed write).
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;

// Prints "zem-music: <message>" on stderr and returns ExitFailure. Every
// error of the tool goes through here.
int Fail(const std::string& message);

// Reads a whole module file into `bytes`. On failure returns a message.
std::string ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes);

int RunRender(int argc, char** argv);
int RunInfo(int argc, char** argv);
