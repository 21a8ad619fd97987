// The timeline planned by a child process: the same set-up, then updates
// without drawing. Its events come back over a pipe as lines
// "<frame> <event>", then "end <frame>" when the pass ended.
#include "tools/zem-capture/show_plan.h"

#include "show/show.h"
#include "platform/offscreen/offscreen.h"
#include "platform/stage_size.h"
#include "tools/zem-capture/show_events.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t Child = -1;
int ReadEnd = -1;

// The child's whole life; it never returns.
[[noreturn]] void PlanInChild(int fd, const FrameRate& rate, int64_t frames) {
  std::FILE* out = fdopen(fd, "w");
  // Set-up is the capture's own, so the pieces draw the same random numbers.
  if (!out || !OffscreenOpen(StageWidth, StageHeight) || !SetUpShow()) _exit(2);
  const float dt = static_cast<float>(1.0 / FramesPerSecond(rate));
  for (int64_t frame = 0; frames < 0 || frame < frames; ++frame) {
    const ShowSnapshot before = TakeShowSnapshot();
    UpdateShow(dt);
    const ShowSnapshot after = TakeShowSnapshot();
    for (const std::string& event : ShowEventsBetween(before, after))
      std::fprintf(out, "%lld %s\n", static_cast<long long>(frame), event.c_str());
    if (EndsShowPass(before, after)) {
      std::fprintf(out, "end %lld\n", static_cast<long long>(frame));
      if (frames < 0) break;
    }
  }
  _exit(std::fclose(out) == 0 ? 0 : 3);
}

}  // namespace

std::string StartShowPlan(const FrameRate& rate, int64_t frames) {
  int fds[2];
  if (pipe(fds) != 0) return std::string("cannot plan the show: ") + std::strerror(errno);
  std::fflush(nullptr);
  Child = fork();
  if (Child < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::string("cannot plan the show: ") + std::strerror(errno);
  }
  if (Child == 0) {
    close(fds[0]);
    PlanInChild(fds[1], rate, frames);
  }
  close(fds[1]);
  ReadEnd = fds[0];
  return "";
}

std::string FinishShowPlan(ShowPlan* plan) {
  std::FILE* in = fdopen(ReadEnd, "r");
  if (!in) return std::string("cannot plan the show: ") + std::strerror(errno);
  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    line[std::strcspn(line, "\n")] = '\0';
    long long frame = 0;
    int used = 0;
    if (std::sscanf(line, "end %lld%n", &frame, &used) == 1 && line[used] == '\0') {
      if (plan->passEnd < 0) plan->passEnd = frame;
    } else if (std::sscanf(line, "%lld %n", &frame, &used) == 1) {
      plan->events.push_back({frame, line + used});
    }
  }
  std::fclose(in);
  int status = 0;
  while (waitpid(Child, &status, 0) < 0 && errno == EINTR) {
  }
  Child = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the show could not be planned";
  return "";
}
