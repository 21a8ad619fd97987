// zem-modc: the module compiler's command line.
//
//   zem-modc SOURCE [-o MODULE] [--cpp FILE.cpp] [-q]
//
// Reads a module source, compiles it and writes the module's bytes and/or a
// C++ file that embeds them. Errors go to stderr as one line naming the file
// and line; the exit status is 1 on any error, and an output file is replaced
// only once its new contents are complete.

#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/common/standard_output.h"
#include "tools/common/tool_error.h"
#include "tools/zem-modc/modc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* Usage =
    "usage: zem-modc SOURCE [-o MODULE] [--cpp FILE.cpp] [-q]\n"
    "\n"
    "Compiles a module source (see docs/module-format.md) into an FC20 module.\n"
    "\n"
    "  -o MODULE      write the module's bytes to MODULE ('-' for stdout)\n"
    "  --cpp FILE     write a C++ file defining ZemModule and ZemModuleSize\n"
    "  -q             print nothing on success\n"
    "  -h, --help     show this help\n"
    "  --version      print the version\n"
    "\n"
    "At least one of -o and --cpp is needed. Exit status: 0 on success, 1 on error.\n";

// The whole source; fails when it cannot be read.
std::string ReadWholeFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail(path + ": cannot open: " + std::strerror(errno));
  // Sources are small; anything past 16 MiB is not a module source.
  const size_t limit = 16u << 20;
  std::string text;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, n);
    if (text.size() > limit) {
      std::fclose(f);
      Fail(path + ": larger than 16 MiB, not a module source");
    }
  }
  const bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) Fail(path + ": read error");
  return text;
}

// Writes through a temporary name, replacing the old file only once the new
// contents are complete; "-" is stdout.
void WriteWholeFile(const std::string& path, const void* data, size_t size) {
  if (path == "-") {
    WriteStandardOutput(data, size);
    return;
  }
  // A compiler replaces its output, as a build expects.
  const std::string error = WriteOutputFile(path, data, size, true);
  if (!error.empty()) Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  SetToolName("zem-modc");
  std::string source, moduleOut, cppOut;
  bool quiet = false;
  CommandLine line;
  line.usage = Usage;
  line.options = {
      FlagOption({"-q"}, [&] { quiet = true; }),
      ValueOption({"-o"}, [&](const std::string& v) { moduleOut = v; }, "'{}' needs a file name (try --help)"),
      ValueOption({"--cpp"}, [&](const std::string& v) { cppOut = v; }, "'{}' needs a file name (try --help)"),
  };
  line.operand = [&](const std::string& word) {
    if (!source.empty()) Fail("more than one source given ('" + source + "' and '" + word + "')");
    source = word;
  };
  line.unknown = "unknown option '{}' (try --help)";
  ReadCommandLine(line, CommandWords(argc, argv));
  if (source.empty()) Fail("no source given (try --help)");
  if (moduleOut.empty() && cppOut.empty()) Fail("nothing to write: give -o MODULE and/or --cpp FILE");

  const CompileResult result = CompileModuleSource(ReadWholeFile(source), source);
  if (!result.ok) Fail(result.error);

  if (!moduleOut.empty()) WriteWholeFile(moduleOut, result.bytes.data(), result.bytes.size());
  if (!cppOut.empty()) {
    const std::string cpp = ModuleAsCpp(result, source);
    WriteWholeFile(cppOut, cpp.data(), cpp.size());
  }
  if (!quiet) {
    char summary[160];
    std::snprintf(summary, sizeof summary, "%lu bytes, %u positions, %u patterns, %u samples, %u waveforms",
                  (unsigned long)result.bytes.size(), result.bytes[5], result.bytes[6], result.bytes[7],
                  result.bytes[8]);
    ToolMessage(source + ": " + summary);
  }
  return ToolSuccess;
}
