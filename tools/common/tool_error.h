// How the tools speak to a person: every line on stderr starts with the
// tool's name, and every failure is one such line and exit status 1. A tool
// names itself once, first thing in main.
#pragma once

#include <string>

constexpr int ToolSuccess = 0;
constexpr int ToolFailure = 1;

// The name every line starts with ("zem-music", ...). It also has SIGPIPE
// ignored, so that writing to a reader that has gone fails as a write.
void SetToolName(const char* name);
const char* ToolName();

// Prints "<tool>: <line>" on stderr: progress and summaries.
void ToolMessage(const std::string& line);

// Prints "<tool>: <message>" on stderr and ends the program with
// ToolFailure. Callers remove any half-written output first.
[[noreturn]] void Fail(const std::string& message);
