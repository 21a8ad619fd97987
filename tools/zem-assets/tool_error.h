// Errors of zem-assets: every failure is thrown as a ToolError and reported
// once, as one line on stderr, by main.
#pragma once

#include <stdexcept>
#include <string>

struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& message) { throw ToolError(message); }
