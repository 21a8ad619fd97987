// Whole-file reading and writing for the tools, and their output folders.
#include "tools/zem-assets/files.h"

#include <sys/stat.h>

#include <cstdio>

#include "tools/common/output_file.h"
#include "tools/common/tool_error.h"

std::string ReadTextFile(const std::string& path) {
  // Binary mode keeps the bytes unchanged. Reading goes on in 64 KiB chunks until fread returns
  // nothing.
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) Fail("cannot open " + path);
  std::string text;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  // The error flag is checked after the loop to tell a failed read from the end of the file. The
  // file is closed before Fail ends the tool.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) Fail("cannot read " + path);
  return text;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  const std::string error = WriteOutputFile(path, text.data(), text.size(), true);
  // An empty string from WriteOutputFile means success.
  if (!error.empty()) Fail(error);
}

void MakeOutputFolder(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) != 0) {
    // mkdir makes only the last folder of the path, with its mode limited by the umask.
    if (mkdir(dir.c_str(), 0777) != 0) Fail("cannot create the folder " + dir);
  } else if (!S_ISDIR(info.st_mode)) {
    Fail(dir + " is not a folder");
  }
}
