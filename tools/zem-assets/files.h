// Whole-file reading and writing for the tools, and their output folders.
#pragma once

#include <string>

// The file's bytes; fails (ends the tool) when it cannot be read.
std::string ReadTextFile(const std::string& path);

// Writes `text` to `path` through a temporary file renamed into place, so a
// failed run never leaves a half-written file behind. Fails on failure.
void WriteTextFile(const std::string& path, const std::string& text);

// Makes the folder `dir` unless it exists; fails when it cannot be made or
// is something other than a folder.
void MakeOutputFolder(const std::string& dir);
