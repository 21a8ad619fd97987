// The encoder thread and its queue.
#include "tools/zem-capture/video_thread.h"

#include "tools/zem-capture/stage.h"
#include "tools/zem-capture/stopwatch.h"
#include "tools/zem-capture/video_encoder.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// Enough to ride out an uneven frame on either side, small enough to keep
// memory low: each job holds a whole stage.
constexpr size_t JobCount = 4;

std::mutex Lock;
std::condition_variable Changed;
VideoJob Jobs[JobCount];
std::deque<VideoJob*> FreeJobs;
std::deque<VideoJob*> QueuedJobs;
bool Stopping = false;
std::string FirstError;
std::thread Thread;
bool ExitHandlerSet = false;

void EncodeJobs() {
  // Named, so that a profile tells it from the drawing thread.
  pthread_setname_np(pthread_self(), "zem-encoder");
  for (;;) {
    VideoJob* job = nullptr;
    bool failed = false;
    {
      std::unique_lock<std::mutex> hold(Lock);
      Changed.wait(hold, [] { return !QueuedJobs.empty() || Stopping; });
      if (QueuedJobs.empty()) return;
      job = QueuedJobs.front();
      QueuedJobs.pop_front();
      failed = !FirstError.empty();
    }
    // After a failure the rest of the queue is only handed back.
    std::string error;
    if (!failed) {
      if (!job->sound.empty())
        error = EncodeVideoSound(job->sound.data(), static_cast<uint32_t>(job->sound.size() / 2));
      if (error.empty()) error = EncodeVideoPicture(job->stage.data());
    }
    std::lock_guard<std::mutex> hold(Lock);
    if (!error.empty() && FirstError.empty()) FirstError = error;
    FreeJobs.push_back(job);
    Changed.notify_all();
  }
}

// A program that fails while the thread runs ends it on the way out: the
// jobs still queued are dropped, not encoded.
void AbandonVideoThread() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Stopping = true;
    if (FirstError.empty()) FirstError = "abandoned";
    Changed.notify_all();
  }
  if (Thread.joinable()) Thread.join();
}

}  // namespace

void StartVideoThread() {
  if (!ExitHandlerSet) {
    std::atexit(AbandonVideoThread);
    ExitHandlerSet = true;
  }
  FreeJobs.clear();
  QueuedJobs.clear();
  for (VideoJob& job : Jobs) {
    job.stage.resize(StageBytes);
    FreeJobs.push_back(&job);
  }
  Stopping = false;
  FirstError.clear();
  Thread = std::thread(EncodeJobs);
}

VideoJob* TakeFreeVideoJob() {
  const double start = StopwatchNow();
  std::unique_lock<std::mutex> hold(Lock);
  Changed.wait(hold, [] { return !FreeJobs.empty() || !FirstError.empty(); });
  AddLap(LapWaiting, start);
  if (!FirstError.empty()) return nullptr;
  VideoJob* job = FreeJobs.front();
  FreeJobs.pop_front();
  return job;
}

void QueueVideoJob(VideoJob* job) {
  std::lock_guard<std::mutex> hold(Lock);
  QueuedJobs.push_back(job);
  Changed.notify_all();
}

std::string VideoThreadError() {
  std::lock_guard<std::mutex> hold(Lock);
  return FirstError;
}

std::string StopVideoThread() {
  {
    std::lock_guard<std::mutex> hold(Lock);
    Stopping = true;
    Changed.notify_all();
  }
  if (Thread.joinable()) Thread.join();
  return FirstError;
}
