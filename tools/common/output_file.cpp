// Temporary names, the final rename, and files written through them.
#include "tools/common/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Temporary files not yet renamed; the exit handler removes them.
std::vector<std::string> PendingFiles;
bool ExitHandlerSet = false;

void RemovePendingFiles() {
  for (const std::string& name : PendingFiles) std::remove(name.c_str());
  PendingFiles.clear();
}

void Forget(const std::string& name) {
  for (size_t i = 0; i < PendingFiles.size(); ++i)
    if (PendingFiles[i] == name) {
      PendingFiles.erase(PendingFiles.begin() + static_cast<long>(i));
      return;
    }
}

// Creates `pattern` (ending in XXXXXX) as a new, empty file that did not
// exist before; false with errno set otherwise.
bool CreateUnique(std::vector<char>& pattern) {
#ifdef _WIN32
  const std::vector<char> model = pattern;
  for (int attempt = 0; attempt < 100; ++attempt) {
    pattern = model;
    if (_mktemp_s(pattern.data(), pattern.size()) != 0) return false;
    const int fd = _open(pattern.data(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0) return _close(fd) == 0;
    if (errno != EEXIST) return false;
  }
  return false;
#else
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return false;
  close(fd);
  return true;
#endif
}

// Renames `temporary` to `path`; without `force` an existing `path` stays.
bool RenameInto(const std::string& temporary, const std::string& path, bool force) {
#ifdef _WIN32
  // Windows renames onto no existing name: it is removed first when forced.
  if (force) std::remove(path.c_str());
  return std::rename(temporary.c_str(), path.c_str()) == 0;
#else
  // mkstemp makes the file readable by its owner only; a finished output
  // gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(temporary.c_str(), 0666 & ~mask);
  if (force) return rename(temporary.c_str(), path.c_str()) == 0;
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  // File systems without the no-replace rename: a hard link refuses an
  // existing name just the same.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(temporary.c_str(), path.c_str()) != 0) return false;
  unlink(temporary.c_str());
  return true;
#endif
}

}  // namespace

std::string CheckOutputPath(const std::string& path, bool force) {
  struct stat info;
#ifdef _WIN32
  const int found = stat(path.c_str(), &info);
#else
  const int found = lstat(path.c_str(), &info);
#endif
  if (found != 0) {
    if (errno == ENOENT) return "";
    return "cannot use " + path + ": " + std::strerror(errno);
  }
  if (S_ISDIR(info.st_mode)) return path + " is a directory";
  if (!force) return path + " exists (use --force to overwrite)";
  return "";
}

std::string CreateTemporaryBeside(const std::string& path, std::string& error) {
  const size_t slash = path.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Hidden, and named after the file it becomes.
  const std::string name = directory + "." + base + ".partial-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (!CreateUnique(buffer)) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return "";
  }
  if (!ExitHandlerSet) {
    std::atexit(RemovePendingFiles);
    ExitHandlerSet = true;
  }
  PendingFiles.push_back(buffer.data());
  return buffer.data();
}

std::string CommitOutput(const std::string& temporary, const std::string& path, bool force) {
  if (!RenameInto(temporary, path, force)) {
    const std::string reason = errno == EEXIST ? path + " appeared meanwhile (use --force to overwrite)"
                                               : "cannot rename to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    Forget(temporary);
    return reason;
  }
  Forget(temporary);
  return "";
}

//----------------------------------------------------------------------------
// Files written through a temporary name
//----------------------------------------------------------------------------

std::string OpenOutput(const std::string& path, OutputFile* output) {
  *output = OutputFile();
  output->path = path;
  std::string error;
  output->temporary = CreateTemporaryBeside(path, error);
  if (output->temporary.empty()) return error;
  output->file = std::fopen(output->temporary.c_str(), "wb");
  if (!output->file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

void WriteOutput(OutputFile* output, const void* bytes, size_t size) {
  if (output->error || size == 0) return;
  errno = 0;
  if (std::fwrite(bytes, 1, size, output->file) != size) output->error = errno ? errno : EIO;
}

void RewindOutput(OutputFile* output) {
  if (!output->error && std::fseek(output->file, 0, SEEK_SET) != 0) output->error = errno;
}

std::string FinishOutput(OutputFile* output, bool force) {
  errno = 0;
  if (std::fclose(output->file) != 0 && !output->error) output->error = errno ? errno : EIO;
  output->file = nullptr;
  if (output->error) return "cannot write " + output->path + ": " + std::strerror(output->error);
  return CommitOutput(output->temporary, output->path, force);
}

std::string WriteOutputFile(const std::string& path, const void* bytes, size_t size, bool force) {
  OutputFile output;
  const std::string error = OpenOutput(path, &output);
  if (!error.empty()) return error;
  WriteOutput(&output, bytes, size);
  return FinishOutput(&output, force);
}
