// The tools' output files: an existing file is kept unless the person said
// --force, and every file is written under a temporary name beside its
// final one and renamed only when complete, so a failure or an interruption
// never leaves a half-written file under the final name. Every call returns
// an empty string on success and the reason, ready to print, otherwise.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Whether `path` may be written: it does not exist, or it is a plain file
// and `force` is set.
std::string CheckOutputPath(const std::string& path, bool force);

// Creates an empty temporary file in the directory of `path` and returns its
// name, or an empty string with `error` set. Until CommitOutput renames it,
// the file is removed when the program exits.
std::string CreateTemporaryBeside(const std::string& path, std::string& error);

// Renames the finished temporary file to `path`; without `force` an existing
// `path` is refused even if it appeared meanwhile (the temporary file is then
// removed).
std::string CommitOutput(const std::string& temporary, const std::string& path, bool force);

// An output written as a stream: opened under its temporary name, written,
// then finished (closed and renamed).
struct OutputFile {
  std::string path;
  std::string temporary;
  std::FILE* file = nullptr;
  // The first write error (an errno value); 0 while every write went well.
  int error = 0;
};

std::string OpenOutput(const std::string& path, OutputFile* output);

// Writes at the current position; a failure is kept for FinishOutput.
void WriteOutput(OutputFile* output, const void* bytes, size_t size);

// Moves the position back to the start (to rewrite a header).
void RewindOutput(OutputFile* output);

// Closes the file and renames it to its final name.
std::string FinishOutput(OutputFile* output, bool force);

// A whole file at once, through a temporary name.
std::string WriteOutputFile(const std::string& path, const void* bytes, size_t size, bool force);
