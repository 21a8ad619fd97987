// The timeline planned by a child process: the same set-up, then updates
// without drawing. Its events come back over a pipe as records, then one
// record that marks the end of the pass.
#include "tools/zem-capture/show_plan.h"

#include "platform/offscreen/offscreen.h"
#include "platform/stage_size.h"
#include "show/show.h"
#include "show/show_clock.h"
#include "show/show_event.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t Child = -1;
int ReadEnd = -1;

// One record on the pipe: an event, or the end of the pass.
struct PlanRecord {
  int64_t frame;
  int32_t endsPass;
  ShowEvent event;
};

// The child's whole life; it never returns.
[[noreturn]] void PlanInChild(int fd, const FrameRate& rate, int64_t frames) {
  std::FILE* out = fdopen(fd, "w");
  // Set-up is the capture's own, so the pieces draw the same random numbers.
  if (!out || !OffscreenOpen(StageWidth, StageHeight) || !SetUpShow()) _exit(2);
  // The capture's own clock, frame by frame, each event on the frame the
  // capture reports it on.
  ShowClock clock = StartShowClock(rate.numerator);
  // Without a length, up to and including the frame that reports the end of
  // the first pass.
  bool passEnded = false;
  int64_t passEnd = 0, updates = 0;
  for (int64_t frame = 0; (frames < 0 && (!passEnded || frame <= passEnd)) || frame < frames; ++frame) {
    const int32_t due = AdvanceShowClockFully(clock, rate.denominator);
    for (int32_t i = 0; i < due; ++i) {
      const ShowSnapshot before = TakeShowSnapshot();
      UpdateShow(ShowStep);
      const ShowSnapshot after = TakeShowSnapshot();
      const int64_t reported = FrameReachingUpdate(clock, rate.denominator, updates++);
      for (const ShowEvent& event : ShowEventsBetween(before, after)) {
        const PlanRecord record{reported, 0, event};
        std::fwrite(&record, sizeof record, 1, out);
      }
      if (EndsShowPass(before, after) && !passEnded) {
        const PlanRecord record{reported, 1, ShowEvent()};
        std::fwrite(&record, sizeof record, 1, out);
        passEnded = true;
        passEnd = reported;
      }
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
  std::FILE* in = fdopen(ReadEnd, "rb");
  if (!in) return std::string("cannot plan the show: ") + std::strerror(errno);
  PlanRecord record;
  while (std::fread(&record, sizeof record, 1, in) == 1) {
    if (!record.endsPass)
      plan->events.push_back({record.frame, record.event});
    else if (plan->passEnd < 0)
      plan->passEnd = record.frame;
  }
  std::fclose(in);
  int status = 0;
  while (waitpid(Child, &status, 0) < 0 && errno == EINTR) {
  }
  Child = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the show could not be planned";
  return "";
}
