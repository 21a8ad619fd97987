// zem-pack: packs a Windows executable (PE32 or PE32+) behind the stub, so
// that it unpacks itself in memory as it starts.
//
//   zem-pack --stub STUB.EXE [--force] [--budget BYTES] [--limit BYTES]
//            [--table FILE] -o PACKED.EXE INPUT.EXE
//   zem-pack --imports EXE      the imports EXE resolves, packed or not
//
// It prints the executable's table of parts (linked and packed bytes, and
// how far the packed file lies from a budget) and the imports the stub
// resolves, and keeps the table in a file for the build to show again; it
// writes through a temporary name and never replaces a file without
// --force.
#include "pack/pe_image.h"
#include "pack/pe_pack.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char *Program = "zem-pack";

const char Usage[] =
    "usage: zem-pack --stub STUB.EXE [--force] [--budget BYTES] [--limit BYTES]\n"
    "                [--table FILE] -o PACKED.EXE INPUT.EXE\n"
    "       zem-pack --imports EXE\n"
    "\n"
    "Packs a Windows executable (PE32 or PE32+): its sections compressed behind\n"
    "a small stub that unpacks them in memory, resolves their imports, applies\n"
    "their relocations and starts them; the resources stay readable.\n"
    "\n"
    "  --stub FILE     the stub executable, built for the input's machine\n"
    "  -o, --output    the packed executable to write\n"
    "  --force         replace the output if it exists\n"
    "  --budget BYTES  say how far the packed executable lies under or over\n"
    "  --limit BYTES   fail when the packed executable is larger\n"
    "  --table FILE    write the table of parts to FILE too\n"
    "  --imports EXE   print the functions EXE resolves (a packed one's from\n"
    "                  its packed image) and exit\n"
    "  --help          print this and exit\n"
    "  --version       print the version and exit\n";

// Prints "zem-pack: message" on stderr and exits with status 1. Every error path of the tool ends
// here, so no caller ever sees a failure return.
[[noreturn]] void Fail(const std::string &message) {
  std::fprintf(stderr, "%s: %s\n", Program, message.c_str());
  std::exit(1);
}

// Reads the whole file in 64 KiB chunks until fread returns 0. The ferror check tells a read error
// from end of file, since both end the loop. An empty file gives an empty vector, not a failure.
std::vector<uint8_t> ReadFile(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    Fail(path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  bool bad = std::ferror(f);
  std::fclose(f);
  if (bad)
    Fail(path + ": cannot be read");
  return bytes;
}

// Reads and parses in one step; a parse error fails with the path and the parser's message.
PeImage ReadExecutable(const std::string &path) {
  PeImage image;
  std::string error;
  if (!ReadPeImage(ReadFile(path), image, error))
    Fail(path + ": " + error);
  return image;
}

// Writes through a temporary name beside the output, then renames it.
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes, bool force, mode_t mode) {
  struct stat existing;
  // Without --force, any existing path that stat succeeds on stops the run before anything is
  // written. With --force, the rename below replaces it.
  if (!force && stat(path.c_str(), &existing) == 0)
    Fail(path + ": exists (use --force to replace it)");
  // mkstemp fills in the six X's and creates the file in the output's own directory, so the final
  // rename never crosses file systems.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0)
    Fail(path + ": " + std::strerror(errno));
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop resumes from done. A result of 0 or less
  // removes the temporary and fails.
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      unlink(temporary.c_str());
      Fail(path + ": cannot be written");
    }
    done += static_cast<size_t>(n);
  }
  // The mode is set before the rename, so the output appears with its final permissions in one
  // step. These calls stop at the first one that fails; the temporary is then removed, and errno
  // is that call's.
  if (fchmod(fd, mode) != 0 || close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    Fail(path + ": " + std::strerror(errno));
  }
}

// Zero prints "-". Other values get a comma every three digits, counted from the right and
// inserted right to left so earlier positions stay valid: "1234567" gets one at 4 ("1234,567"),
// then at 1 ("1,234,567").
std::string Figure(uint64_t bytes) {
  if (!bytes)
    return "-";
  std::string digits = std::to_string(bytes);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

// Formats into 160 bytes; snprintf truncates anything longer.
std::string Line(const char *format, const std::string &a, const std::string &b, const std::string &c) {
  char line[160];
  std::snprintf(line, sizeof line, format, a.c_str(), b.c_str(), c.c_str());
  return line;
}

// A header row, one row per part, the whole-file row, and a gap row only with a nonzero budget.
// Packed 65,600 against a budget of 65,536 reads "64 bytes over".
std::string Table(const std::string &name, const std::vector<PackPart> &parts, uint64_t linked, uint64_t packed,
                  uint64_t budget) {
  std::string table = Line("%-24s %12s %12s\n", name, "linked", "packed");
  for (const PackPart &part : parts)
    table += Line("  %-22s %12s %12s\n", part.name, Figure(part.unpacked), Figure(part.packed));
  table += Line("  %-22s %12s %12s\n", "whole file", Figure(linked), Figure(packed));
  if (budget) {
    std::string gap = packed > budget ? Figure(packed - budget) + " bytes over" : Figure(budget - packed) + " bytes under";
    table += Line("  %-22s %12s %12s\n", "budget " + Figure(budget), "", gap);
  }
  return table;
}

}  // namespace

int main(int argc, char **argv) {
  std::string stubPath, output, input, importsOf, tablePath;
  bool force = false;
  unsigned long long limit = 0, budget = 0;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    // Takes the argument after the option and moves i past it, so it is not parsed again. An
    // option given last on the line fails.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("zem-pack %s\n", ZEM_VERSION);
      return 0;
    } else if (arg == "--stub") {
      stubPath = value();
    } else if (arg == "-o" || arg == "--output") {
      output = value();
    } else if (arg == "--force") {
      force = true;
    } else if (arg == "--limit" || arg == "--budget") {
      std::string text = value();
      char *end;
      unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
      // Rejects empty text, trailing characters and zero, so 0 keeps meaning "not given" for both
      // --limit and --budget.
      if (text.empty() || *end || !bytes)
        Fail(arg + " takes a number of bytes, not " + text);
      (arg == "--limit" ? limit : budget) = bytes;
    } else if (arg == "--table") {
      tablePath = value();
    } else if (arg == "--imports") {
      importsOf = value();
    } else if (!arg.empty() && arg[0] == '-') {
      Fail("unknown option " + arg + " (see --help)");
    } else if (input.empty()) {
      input = arg;
    } else {
      Fail("one input only (see --help)");
    }
  }

  std::string error;
  // --imports prints and exits before the other options are checked, so it needs no --stub, -o or
  // input.
  if (!importsOf.empty()) {
    std::vector<std::string> imports;
    if (!ListResolvedImports(ReadExecutable(importsOf), imports, error))
      Fail(importsOf + ": " + error);
    for (const std::string &import : imports)
      std::printf("%s\n", import.c_str());
    return 0;
  }
  if (input.empty() || output.empty() || stubPath.empty())
    Fail("needs --stub, -o and an input (see --help)");

  // The raw bytes are kept so their size fills the whole-file row's linked figure.
  std::vector<uint8_t> linked = ReadFile(input);
  PeImage original;
  if (!ReadPeImage(linked, original, error))
    Fail(input + ": " + error);
  PeImage stub = ReadExecutable(stubPath);
  PackResult result;
  if (!PackExecutable(original, stub, result, error))
    Fail(input + ": " + error);

  // The output's base name: with no '/', find_last_of gives npos and npos + 1 wraps to 0, keeping
  // the whole name.
  std::string name = output.substr(output.find_last_of('/') + 1) + (original.wide ? " (64-bit)" : " (32-bit)");
  std::string table = Table(name, result.parts, linked.size(), result.file.size(), budget);
  std::fputs(table.c_str(), stdout);
  std::printf("  the stub imports:");
  for (const std::string &import : result.stubImports)
    std::printf(" %s", import.c_str());
  // The functions it resolves, counted by DLL (--imports lists them).
  std::printf("\n  the stub resolves %zu functions:", result.resolvedImports.size());
  // Entries have the form "dll!function". A run ends where the next entry lacks the same "dll!"
  // prefix (rfind at 0 tests the prefix). So a!x, a!y, b!z prints " a 2 b 1", and entries of one
  // DLL that are not adjacent print as separate groups.
  for (size_t i = 0, count = 0; i < result.resolvedImports.size(); i++) {
    std::string dll = result.resolvedImports[i].substr(0, result.resolvedImports[i].find('!'));
    count++;
    if (i + 1 == result.resolvedImports.size() || result.resolvedImports[i + 1].rfind(dll + "!", 0) != 0) {
      std::printf(" %s %zu", dll.c_str(), count);
      count = 0;
    }
  }
  std::printf("\n");
  // Checked after the table is printed but before any writing, so a run over the limit leaves
  // neither the executable nor the table file.
  if (limit && result.file.size() > limit)
    Fail(output + ": " + Figure(result.file.size()) + " bytes, over the limit of " + Figure(limit));
  WriteFile(output, result.file, force, 0755);
  if (!tablePath.empty())
    WriteFile(tablePath, std::vector<uint8_t>(table.begin(), table.end()), true, 0644);
  return 0;
}
