// SDL backend: a termination request (SIGINT, SIGTERM) while the start-up
// question is up answers it Cancel at once.
//
// SDL shows the box from a child process and waits for that child, retrying
// the wait when a signal interrupts it, and its own handlers only queue a
// quit event that nobody reads until the box is answered. So while the
// question is up these handlers stand in for SDL's: they end the box's
// process, SDL's wait returns, and the question ends as Cancel. Should the
// box be in this process after all (nothing to end), the intro ends at once
// with status 0: nothing has been opened or started yet.
//
// The handler uses only async-signal-safe calls: open, read, getdents64,
// close, kill, _exit.
#include "platform/sdl/sdl_backend.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace {

constexpr int TerminationSignals[] = {SIGINT, SIGTERM};

pid_t IntroProcess;
volatile sig_atomic_t TerminationAsked;
struct sigaction SdlHandlers[2];

// The decimal number at text (up to a character that is not a digit), or -1
// when there is none.
long ParseNumber(const char* text) {
  long value = -1;
  for (; *text >= '0' && *text <= '9'; ++text) value = (value < 0 ? 0 : value * 10) + (*text - '0');
  return value;
}

// Appends the decimal digits of value (>= 0) at out; returns the end.
char* AppendNumber(char* out, long value) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The parent of process pid from /proc/PID/stat ("PID (NAME) STATE PPID
// ..."; the name may hold spaces and brackets, so the last ')' ends it), or
// -1 when it cannot be read.
long ParentOf(long pid) {
  char path[48] = "/proc/";
  char* end = AppendNumber(path + 6, pid);
  const char stat[] = "/stat";
  for (const char* c = stat; *c; ++c) *end++ = *c;
  *end = '\0';
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return -1;
  char text[512];
  const ssize_t got = read(file, text, sizeof text - 1);
  close(file);
  if (got <= 0) return -1;
  text[got] = '\0';
  const char* name_end = nullptr;
  for (const char* c = text; *c; ++c) {
    if (*c == ')') name_end = c;
  }
  // ") S 1234": the state is one character.
  if (name_end == nullptr || name_end + 4 >= text + got) return -1;
  return ParseNumber(name_end + 4);
}

// Kills every child process of the intro; returns how many there were.
int EndChildren() {
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return 0;
  int ended = 0;
  alignas(dirent64) char entries[4096];
  ssize_t got;
  while ((got = getdents64(proc, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const long pid = ParseNumber(entry->d_name);
      if (pid <= 0 || ParentOf(pid) != IntroProcess) continue;
      if (kill(static_cast<pid_t>(pid), SIGKILL) == 0) ++ended;
    }
  }
  close(proc);
  return ended;
}

void OnTermination(int number) {
  if (getpid() != IntroProcess) {
    // The box's process, which inherited this handler: it ends as asked.
    std::signal(number, SIG_DFL);
    raise(number);
    return;
  }
  TerminationAsked = 1;
  if (EndChildren() == 0) _exit(0);
}

}  // namespace

void CatchTerminationDuringQuestion() {
  IntroProcess = getpid();
  TerminationAsked = 0;
  struct sigaction action = {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  for (int number : TerminationSignals) sigaddset(&action.sa_mask, number);
  for (int i = 0; i < 2; ++i) sigaction(TerminationSignals[i], &action, &SdlHandlers[i]);
}

int TerminationDuringQuestion() {
  for (int i = 0; i < 2; ++i) sigaction(TerminationSignals[i], &SdlHandlers[i], nullptr);
  return TerminationAsked;
}
