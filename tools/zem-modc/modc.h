#pragma once
// zem-modc: compiles a module source (text) into the bytes of an "FC20"
// module. The whole compiler sits behind this one call so that the tool and
// the tests drive exactly the same code.

#include <cstdint>
#include <string>
#include <vector>

#include "assets/sample_synth.h"

struct CompileResult {
  bool ok = false;
  std::vector<uint8_t> bytes;  // the module, when ok
  std::string error;           // "FILE:LINE: what is wrong", when not ok
  // The samples' recipes, in slot order, and the layers they name.
  std::vector<SynthRecipe> recipes;
  std::vector<SynthLayer> layers;
};

// fileName is used only to name the place of an error.
CompileResult CompileModuleSource(const std::string& text, const std::string& fileName);

// The module as a C++ source file defining ZemModule, ZemModuleSize and the
// stored form UnpackZemModule rebuilds it from (assets/music/module_data.h):
// the samples as their recipes, the waveforms as predicted differences.
std::string ModuleAsCpp(const CompileResult& module, const std::string& sourceName);
