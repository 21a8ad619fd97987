#pragma once
// zem-modc: compiles a module source (text) into the bytes of an "FC20"
// module. The whole compiler sits behind this one call so that the tool and
// the tests drive exactly the same code.

#include <cstdint>
#include <string>
#include <vector>

struct CompileResult {
  bool ok = false;
  std::vector<uint8_t> bytes;  // the module, when ok
  std::string error;           // "FILE:LINE: what is wrong", when not ok
};

// fileName is used only to name the place of an error.
CompileResult CompileModuleSource(const std::string& text, const std::string& fileName);

// The module as a C++ source file defining ZemModule and ZemModuleSize.
std::string ModuleAsCpp(const std::vector<uint8_t>& bytes, const std::string& sourceName);
