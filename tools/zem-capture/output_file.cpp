// Temporary names and the final rename of the capture's output files.
#include "tools/zem-capture/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Temporary files not yet renamed; the exit handler removes them.
std::vector<std::string> PendingFiles;
bool ExitHandlerSet = false;

void RemovePendingFiles() {
  for (const std::string& name : PendingFiles) unlink(name.c_str());
  PendingFiles.clear();
}

void Forget(const std::string& name) {
  for (size_t i = 0; i < PendingFiles.size(); ++i)
    if (PendingFiles[i] == name) {
      PendingFiles.erase(PendingFiles.begin() + static_cast<long>(i));
      return;
    }
}

}  // namespace

std::string CheckOutputPath(const std::string& path, bool force) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return "";
    return "cannot use " + path + ": " + std::strerror(errno);
  }
  if (S_ISDIR(info.st_mode)) return path + " is a directory";
  if (!force) return path + " exists (use --force to overwrite)";
  return "";
}

std::string CreateTemporaryBeside(const std::string& path, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Hidden, and named after the file it becomes.
  std::string name = directory + "." + base + ".partial-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return "";
  }
  close(fd);
  name = buffer.data();
  if (!ExitHandlerSet) {
    std::atexit(RemovePendingFiles);
    ExitHandlerSet = true;
  }
  PendingFiles.push_back(name);
  return name;
}

std::string CommitOutput(const std::string& temporary, const std::string& path, bool force) {
  // mkstemp makes the file readable by its owner only; a finished output
  // gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(temporary.c_str(), 0666 & ~mask);
  int renamed = 0;
  if (force) {
    renamed = rename(temporary.c_str(), path.c_str());
  } else {
    renamed = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    // File systems without the no-replace rename: a hard link refuses an
    // existing name just the same.
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
      renamed = link(temporary.c_str(), path.c_str());
      if (renamed == 0) unlink(temporary.c_str());
    }
  }
  if (renamed != 0) {
    const std::string reason = errno == EEXIST ? path + " appeared meanwhile (use --force to overwrite)"
                                               : "cannot rename to " + path + ": " + std::strerror(errno);
    unlink(temporary.c_str());
    Forget(temporary);
    return reason;
  }
  Forget(temporary);
  return "";
}
