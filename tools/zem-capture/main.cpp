// zem-capture: runs the intro on the offscreen backend with a fixed step and
// records it: a video with sound, a contact sheet, PNG frames, the sound as
// WAV and the show's timeline. The same command always gives the same
// frames, the same sound and the same timeline.
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "show/show.h"
#include "show/show_state.h"
#include "tools/common/png.h"
#include "tools/common/tool_error.h"
#include "tools/zem-capture/capture_sound.h"
#include "tools/zem-capture/contact_sheet.h"
#include "tools/zem-capture/interrupt.h"
#include "tools/zem-capture/options.h"
#include "tools/zem-capture/output_file.h"
#include "tools/zem-capture/progress.h"
#include "tools/zem-capture/readback.h"
#include "tools/zem-capture/show_events.h"
#include "tools/zem-capture/show_plan.h"
#include "tools/zem-capture/stage.h"
#include "tools/zem-capture/video_encoder.h"
#include "tools/zem-capture/video_thread.h"
#include "tools/zem-capture/wav_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The exit status after Ctrl-C, as shells report a program ended by SIGINT.
constexpr int InterruptedStatus = 130;

// Processor time of the whole process, every thread included.
double ProcessorSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Seconds() {
  return static_cast<double>(PlatformCounter()) / static_cast<double>(PlatformCounterFrequency());
}

//----------------------------------------------------------------------------
// PNG frames
//----------------------------------------------------------------------------

bool WantPng(const Options& options, int64_t frame) {
  if (options.pngDir.empty()) return false;
  if (options.every) return frame % options.every == 0;
  return options.at.count(frame) != 0;
}

std::string PngPath(const Options& options, int64_t frame) {
  char name[40];
  std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(frame));
  return options.pngDir + name;
}

// No frame file is overwritten without --force.
void CheckPngFiles(const Options& options, int64_t frames) {
  if (options.pngDir.empty() || options.force) return;
  auto check = [&](int64_t frame) {
    const std::string problem = CheckOutputPath(PngPath(options, frame), false);
    if (!problem.empty()) Fail(problem);
  };
  if (options.every)
    for (int64_t frame = 0; frame < frames; frame += options.every) check(frame);
  for (int64_t frame : options.at) check(frame);
}

// The stage as read back (blue, green, red, alpha; bottom row first) as an
// RGB PNG, top row first.
void WritePngFrame(const Options& options, int64_t frame, const uint8_t* stage) {
  PngImage image;
  image.width = StageWidth;
  image.height = StageHeight;
  image.format = PngFormat::Rgb;
  image.pixels.resize(static_cast<size_t>(StageWidth) * StageHeight * 3);
  for (int y = 0; y < StageHeight; ++y) {
    const uint8_t* in = stage + static_cast<size_t>(StageHeight - 1 - y) * StageWidth * 4;
    uint8_t* out = &image.pixels[static_cast<size_t>(y) * StageWidth * 3];
    for (int x = 0; x < StageWidth; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  const std::string path = PngPath(options, frame);
  std::string error;
  if (!WritePng(path, image, error)) Fail("cannot write " + path + ": " + error);
}

//----------------------------------------------------------------------------
// Statistics
//----------------------------------------------------------------------------

void PrintFrameTimes(std::vector<double>& frameTimes, double startToFirst, double setUpTime) {
  if (frameTimes.empty()) {
    std::fprintf(stderr, "no page-cycle frames  start to first frame %.1f ms\n", startToFirst * 1e3);
  } else {
    std::vector<double> sorted = frameTimes;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
    std::fprintf(stderr,
                 "page-cycle frames %zu  median %.2f ms  p99 %.2f ms  max %.2f ms  start to first frame %.1f ms\n",
                 sorted.size(), at(0.5) * 1e3, at(0.99) * 1e3, sorted.back() * 1e3, startToFirst * 1e3);
  }
  std::fprintf(stderr, "of which show set-up %.1f ms\n", setUpTime * 1e3);
}

struct LoopTimes {
  double loop = 0.0;
  double processor = 0.0;
  double render = 0.0;
  int64_t frames = 0;
};

void PrintSplit(const LoopTimes& times, double fps) {
  if (times.frames == 0) return;
  const double perFrame = 1e3 / static_cast<double>(times.frames);
  std::fprintf(stderr,
               "capture %lld frames in %.2f s: %.2fx real time; per frame: render %.2f ms, read-back %.2f ms, "
               "scaling %.2f ms, encoding %.2f ms (its own thread), waiting for the encoder %.2f ms\n",
               static_cast<long long>(times.frames), times.loop, times.frames / fps / times.loop,
               times.render * perFrame, ReadbackSeconds() * perFrame, VideoScalingSeconds() * perFrame,
               VideoEncodingSeconds() * perFrame, VideoWaitSeconds() * perFrame);
  // Wall-clock shares depend on what else the machine runs; processor time
  // per frame does not.
  std::fprintf(stderr, "processor time %.2f ms per frame, all threads\n", times.processor * perFrame);
}

//----------------------------------------------------------------------------
// The capture
//----------------------------------------------------------------------------

struct Capture {
  const Options* options = nullptr;
  bool video = false;
  // The frame whose read-back is under way, and its sound; -1: none.
  int64_t pendingFrame = -1;
  std::vector<int16_t> pendingSound;
  std::vector<uint8_t> stage;
};

bool WantPixels(const Capture& capture, int64_t frame) {
  return capture.video || WantPng(*capture.options, frame) || WantedOnSheet(frame);
}

// Hands the pending frame to every output that wants it.
void DeliverPending(Capture& capture, bool newest) {
  const int64_t frame = capture.pendingFrame;
  if (frame < 0) return;
  capture.pendingFrame = -1;
  uint8_t* pixels = capture.stage.data();
  VideoJob* job = nullptr;
  if (capture.video) {
    job = TakeFreeVideoJob();
    if (!job) return;
    pixels = job->stage.data();
  }
  if (!CollectReadback(pixels, newest)) Fail("cannot read the frame back from OpenGL");
  if (WantPng(*capture.options, frame)) WritePngFrame(*capture.options, frame, pixels);
  if (WantedOnSheet(frame)) AddToSheet(frame, pixels);
  if (job) {
    job->sound.swap(capture.pendingSound);
    QueueVideoJob(job);
  }
}

void FailVideo(const std::string& error) {
  StopVideoThread();
  CloseVideo();
  Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  SetToolName("zem-capture");
  const Options options = ParseOptions(argc, argv);

  // The plan runs in a child process that must start before this process
  // opens GL or starts a thread.
  const bool planned = options.frames < 0 || !options.sheetPath.empty();
  if (planned) {
    const std::string error = StartShowPlan(options.rate, options.frames);
    if (!error.empty()) Fail(error);
  }
  CatchInterrupts();

  const double start = Seconds();
  // What the intro's entry point sets before anything else.
  DisplayWidth = StageWidth;
  DisplayHeight = StageHeight;
  DisplayBits = 32;
  if (!OffscreenOpen(StageWidth, StageHeight)) Fail("no offscreen OpenGL context");
  const double setUpStart = Seconds();
  if (!SetUpShow()) Fail("the show could not be set up");
  const double setUpTime = Seconds() - setUpStart;

  ShowPlan plan;
  if (planned) {
    const std::string error = FinishShowPlan(&plan);
    if (!error.empty()) {
      if (Interrupted()) {
        std::fprintf(stderr, "zem-capture: interrupted before the first frame; nothing written\n");
        return InterruptedStatus;
      }
      Fail(error);
    }
  }
  int64_t frames = options.frames;
  if (frames < 0) {
    if (plan.passEnd < 0) Fail("the show's pass never ends");
    frames = plan.passEnd + 1;
    if (!options.at.empty() && *options.at.rbegin() >= frames)
      Fail("--at " + std::to_string(*options.at.rbegin()) + " lies beyond the last frame, " +
           std::to_string(frames - 1));
    if (!options.wavPath.empty() && SoundFramesBefore(options.rate, frames) > WavCapacityFrames())
      Fail("--wav cannot hold a whole pass at this rate");
  }
  CheckPngFiles(options, frames);
  if (!options.sheetPath.empty()) PlanSheet(plan.events, frames, options.rate);

  // The outputs, each under a temporary name until it is complete.
  Capture capture;
  capture.options = &options;
  capture.video = !options.videoPath.empty();
  capture.stage.resize(StageBytes);
  if (!options.wavPath.empty()) {
    const std::string error = OpenWavOutput(options.wavPath);
    if (!error.empty()) Fail(error);
  }
  std::string videoTemporary;
  if (capture.video) {
    std::string error;
    videoTemporary = CreateTemporaryBeside(options.videoPath, error);
    if (videoTemporary.empty()) Fail(error);
    error = OpenVideo(options.video, videoTemporary);
    if (!error.empty()) {
      CloseVideo();
      Fail(error);
    }
    StartVideoThread();
  }
  if (!OpenReadback()) Fail("this OpenGL cannot read pixels into buffer objects");

  const float dt = static_cast<float>(1.0 / FramesPerSecond(options.rate));
  std::vector<double> frameTimes;
  std::vector<PlannedEvent> seen;
  double startToFirst = 0.0;
  bool firstCycleDone = false;
  std::vector<int16_t> sound;
  LoopTimes times;
  StartProgress(frames, FramesPerSecond(options.rate));
  const double loopStart = Seconds();
  const double processorStart = ProcessorSeconds();
  int64_t frame = 0;
  for (; frame < frames && !Interrupted(); ++frame) {
    const double frameStart = Seconds();
    const ShowSnapshot before = TakeShowSnapshot();
    UpdateShow(dt);
    bool cycleEnds = false;
    for (const std::string& event : ShowEventsBetween(before, TakeShowSnapshot())) {
      if (options.timeline) std::printf("%lld %s\n", static_cast<long long>(frame), event.c_str());
      seen.push_back({frame, event});
      cycleEnds = cycleEnds || event.rfind("logo-shatter", 0) == 0;
    }
    RenderShow();
    // Statistics time the drawing itself, so they wait for it to finish.
    if (options.stats) glFinish();
    const double rendered = Seconds();
    times.render += rendered - frameStart;
    // Statistics cover the first page cycle, the show's heaviest part: from
    // the first frame of phase 2 to the update that builds the next logo
    // shatter.
    if (frame == 0) startToFirst = rendered - start;
    else if (ShowPhase == 2 && !firstCycleDone) frameTimes.push_back(rendered - frameStart);
    firstCycleDone = firstCycleDone || cycleEnds;

    // The frame's share of sound, on the one clock of the frame count.
    const int64_t soundFrames =
        SoundFramesBefore(options.rate, frame + 1) - SoundFramesBefore(options.rate, frame);
    sound.resize(static_cast<size_t>(soundFrames) * 2);
    PlayCaptureSound(sound.data(), static_cast<uint32_t>(soundFrames));
    if (!options.wavPath.empty() && !AppendWavOutput(sound.data(), static_cast<uint32_t>(soundFrames)))
      Fail(FinishWavOutput(options.force));

    // The read of this frame starts before the previous one is collected,
    // so the copy overlaps the drawing.
    if (WantPixels(capture, frame)) {
      StartReadback();
      DeliverPending(capture, false);
      capture.pendingFrame = frame;
      capture.pendingSound.swap(sound);
    } else {
      DeliverPending(capture, true);
    }
    if (capture.video) {
      const std::string error = VideoThreadError();
      if (!error.empty()) FailVideo(error);
    }
    ShowProgress(frame + 1);
  }
  DeliverPending(capture, true);
  if (capture.video) {
    const std::string error = StopVideoThread();
    if (!error.empty()) FailVideo(error);
  }
  times.loop = Seconds() - loopStart;
  times.processor = ProcessorSeconds() - processorStart;
  times.frames = frame;
  EndProgress();
  std::fflush(stdout);
  const bool interrupted = frame < frames;

  // The live timeline must be the planned one: the plan chose the length
  // and the sheet's frames.
  if (planned) {
    std::vector<PlannedEvent> expected;
    for (const PlannedEvent& event : plan.events)
      if (event.frame < frame) expected.push_back(event);
    bool same = expected.size() == seen.size();
    for (size_t i = 0; same && i < seen.size(); ++i)
      same = seen[i].frame == expected[i].frame && seen[i].text == expected[i].text;
    if (!same) Fail("the show's timeline differed from its plan");
  }

  // Finishing: the files are complete, then renamed to their final names.
  if (capture.video) {
    std::string error = FinishVideo();
    CloseVideo();
    if (error.empty()) error = CommitOutput(videoTemporary, options.videoPath, options.force);
    if (!error.empty()) Fail(error);
  }
  if (!options.wavPath.empty()) {
    const std::string error = FinishWavOutput(options.force);
    if (!error.empty()) Fail(error);
  }
  if (!options.sheetPath.empty() && !interrupted) {
    const std::string error = WriteSheet(options.sheetPath, options.force);
    if (!error.empty()) Fail(error);
  }
  CloseReadback();
  ReleaseWorkBuffers();
  OffscreenClose();
  if (options.stats) {
    PrintFrameTimes(frameTimes, startToFirst, setUpTime);
    PrintSplit(times, FramesPerSecond(options.rate));
  }
  if (interrupted) {
    std::fprintf(stderr, "zem-capture: interrupted at frame %lld of %lld (%.2f s of show); what was written holds everything up to there%s\n",
                 static_cast<long long>(frame), static_cast<long long>(frames), FrameSeconds(options.rate, frame),
                 options.sheetPath.empty() ? "" : ", the sheet was not written");
    return InterruptedStatus;
  }
  return 0;
}
