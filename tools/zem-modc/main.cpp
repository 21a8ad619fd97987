// zem-modc: the module compiler's command line.
//
//   zem-modc SOURCE [-o MODULE] [--cpp FILE.cpp] [-q]
//
// Reads a module source, compiles it and writes the module's bytes and/or a
// C++ file that embeds them. Errors go to stderr as one line naming the file
// and line; the exit status is 1 on any error, and an output file is replaced
// only once its new contents are complete.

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

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  // Sources are small; anything past 16 MiB is not a module source.
  const size_t limit = 16u << 20;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, n);
    if (text.size() > limit) {
      std::fclose(f);
      error = path + ": larger than 16 MiB, not a module source";
      return false;
    }
  }
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) error = path + ": read error";
  return !failed;
}

// Writes to PATH.tmp and renames it into place, so a failure never leaves a
// half-written file behind.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& error) {
  if (path == "-") {
    if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) {
      error = "cannot write to stdout";
      return false;
    }
    return true;
  }
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = path + ": cannot create: " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    // Windows does not rename over an existing file.
    std::remove(path.c_str());
    ok = std::rename(temp.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    std::remove(temp.c_str());
    error = path + ": cannot write";
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  SetToolName("zem-modc");
  std::string source, moduleOut, cppOut;
  bool quiet = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(Usage, stdout);
      return ToolSuccess;
    } else if (a == "--version") {
      std::puts("zem-modc " ZEM_VERSION);
      return ToolSuccess;
    } else if (a == "-q") {
      quiet = true;
    } else if (a == "-o" || a == "--cpp") {
      if (i + 1 >= argc) Fail("'" + a + "' needs a file name (try --help)");
      (a == "-o" ? moduleOut : cppOut) = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      Fail("unknown option '" + a + "' (try --help)");
    } else if (source.empty()) {
      source = a;
    } else {
      Fail("more than one source given ('" + source + "' and '" + a + "')");
    }
  }
  if (source.empty()) Fail("no source given (try --help)");
  if (moduleOut.empty() && cppOut.empty()) Fail("nothing to write: give -o MODULE and/or --cpp FILE");

  std::string text, error;
  if (!ReadWholeFile(source, text, error)) Fail(error);
  CompileResult result = CompileModuleSource(text, source);
  if (!result.ok) Fail(result.error);

  if (!moduleOut.empty() && !WriteWholeFile(moduleOut, result.bytes.data(), result.bytes.size(), error))
    Fail(error);
  if (!cppOut.empty()) {
    std::string cpp = ModuleAsCpp(result.bytes, source);
    if (!WriteWholeFile(cppOut, cpp.data(), cpp.size(), error)) Fail(error);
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
