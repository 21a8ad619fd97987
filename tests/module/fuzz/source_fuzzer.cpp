// libFuzzer target: any text as a module source. The compiler must either
// refuse it with an error that names a place, or produce a module that the
// player itself accepts; anything else (a crash, a sanitizer report, a
// module the player refuses) is a fault of the compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "music/module_format.h"
#include "tools/zem-modc/modc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CompileResult result = CompileModuleSource(text, "fuzz.song");
  if (!result.ok) {
    if (result.error.rfind("fuzz.song:", 0) != 0) {
      std::fprintf(stderr, "error without its place: %s\n", result.error.c_str());
      __builtin_trap();
    }
    return 0;
  }
  ModuleImage image;
  if (const char* refusal = CheckModule(result.bytes.data(), static_cast<int64_t>(result.bytes.size()), &image)) {
    std::fprintf(stderr, "the player refuses the compiled module: %s\n", refusal);
    __builtin_trap();
  }
  return 0;
}
