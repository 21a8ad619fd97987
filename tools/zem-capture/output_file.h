// The capture's output files: an existing file is kept unless the person
// said --force, and every file is written under a temporary name beside its
// final one and renamed only when complete, so a failure or an interruption
// never leaves a half-written file under the final name.
#pragma once

#include <string>

// An empty string when `path` may be written: it does not exist, or it is a
// plain file and `force` is set. Otherwise the reason, ready to print.
std::string CheckOutputPath(const std::string& path, bool force);

// Creates an empty temporary file in the directory of `path` and returns its
// name, or an empty string with `error` set. Until CommitOutput renames it,
// the file is removed when the program exits.
std::string CreateTemporaryBeside(const std::string& path, std::string& error);

// Renames the finished temporary file to `path`; without `force` an existing
// `path` is refused even if it appeared meanwhile. Returns an empty string on
// success, the reason otherwise (the temporary file is then removed).
std::string CommitOutput(const std::string& temporary, const std::string& path, bool force);
