// zem-music: renders an FC20 module to WAV through the intro's own player,
// or describes a module's layout.
#include <cstdio>
#include <cstring>

#include "tools/zem-music/tool.h"

namespace {

const char Usage[] =
    "usage: zem-music render [MODULE] -o OUT.wav [--seconds S] [-q] [--force]\n"
    "       zem-music info MODULE\n"
    "\n"
    "render  plays MODULE (or the intro's own module when none is given) through\n"
    "        the intro's player and writes 44100 Hz 16-bit stereo WAV to OUT.wav,\n"
    "        exactly the samples the intro plays. '-o -' writes to stdout.\n"
    "          --seconds S  length of the render (default 60, at most 3600)\n"
    "          -q           no progress (progress goes to stderr only on a terminal)\n"
    "          --force      overwrite OUT.wav if it exists\n"
    "info    prints the module's header counts, section offsets and sample slots.\n"
    "--version  prints the version.\n"
    "\n"
    "Exit status: 0 on success, 1 on a bad module or bad arguments.\n";

}  // namespace

std::string ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes) {
  // Larger than any module the format can describe (8-bit counts, 90 slots
  // of at most 128 KiB each).
  constexpr long MaxModuleBytes = 16 * 1024 * 1024;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "cannot open " + path + ": " + std::strerror(errno);
  bytes.clear();
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > static_cast<size_t>(MaxModuleBytes)) {
      std::fclose(file);
      return path + ": too large for a module";
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return "cannot read " + path;
  return "";
}

int main(int argc, char** argv) {
  SetToolName("zem-music");
  if (argc < 2) {
    std::fputs(Usage, stderr);
    return ToolFailure;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
    std::fputs(Usage, stdout);
    return ToolSuccess;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::puts("zem-music " ZEM_VERSION);
    return ToolSuccess;
  }
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(Usage, stdout);
      return ToolSuccess;
    }
  }
  if (!std::strcmp(argv[1], "render")) return RunRender(argc - 2, argv + 2);
  if (!std::strcmp(argv[1], "info")) return RunInfo(argc - 2, argv + 2);
  Fail(std::string("unknown command '") + argv[1] + "' (try --help)");
}
