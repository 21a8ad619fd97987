// zem-music: renders an FC20 module to WAV through the intro's own player,
// or describes a module's layout.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/common/command_line.h"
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

// Reads in 64 KiB chunks and checks the size after each one, so the vector can pass the limit by
// up to one chunk before the tool fails. An empty file comes back as an empty vector, and callers
// reject it.
std::vector<uint8_t> ReadModuleFile(const std::string& path) {
  // Larger than any module the format can describe (8-bit counts, 90 slots
  // of at most 128 KiB each).
  constexpr long MaxModuleBytes = 16 * 1024 * 1024;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) Fail("cannot open " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > static_cast<size_t>(MaxModuleBytes)) {
      std::fclose(file);
      Fail(path + ": too large for a module");
    }
  }
  // fread returning 0 means either end of file or a read error, so ferror tells the two apart
  // before the file is closed.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) Fail("cannot read " + path);
  return bytes;
}

int main(int argc, char** argv) {
  SetToolName("zem-music");
  const std::vector<std::string> words = CommandWords(argc, argv);
  if (words.empty()) {
    std::fputs(Usage, stderr);
    return ToolFailure;
  }
  // The version only as the first word; help wherever it stands.
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") ShowUsage(Usage);
  if (words[0] == "--version") ShowVersion();
  // The word "help" only counts first, but "--help" and "-h" are caught anywhere, as in "render
  // x.mod --help". This happens before any command opens a file.
  for (const std::string& word : words)
    if (word == "--help" || word == "-h") ShowUsage(Usage);
  // The command's own name is dropped, so each command sees only its arguments.
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (words[0] == "render") return RunRender(rest);
  if (words[0] == "info") return RunInfo(rest);
  // Fail ends the tool with status 1, so main needs no return after it.
  Fail("unknown command '" + words[0] + "' (try --help)");
}
