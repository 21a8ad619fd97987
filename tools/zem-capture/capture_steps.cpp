// The capture's three steps.
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "show/show.h"
#include "show/show_clock.h"
#include "show/show_event.h"
#include "show/show_state.h"
#include "tools/common/output_file.h"
#include "tools/common/play_sound.h"
#include "tools/common/standard_output.h"
#include "tools/common/tool_error.h"
#include "tools/zem-capture/capture.h"
#include "tools/zem-capture/capture_stats.h"
#include "tools/zem-capture/contact_sheet.h"
#include "tools/zem-capture/interrupt.h"
#include "tools/zem-capture/png_frames.h"
#include "tools/zem-capture/readback.h"
#include "tools/zem-capture/stage.h"
#include "tools/zem-capture/stopwatch.h"
#include "tools/zem-capture/video_encoder.h"
#include "tools/zem-capture/video_thread.h"
#include "tools/zem-capture/wav_output.h"

#include <cstdio>

namespace {

void FailVideo(const std::string& error) {
  StopVideoThread();
  CloseVideo();
  Fail(error);
}

void Check(const std::string& error) {
  if (!error.empty()) Fail(error);
}

bool WantPixels(const Capture& capture, int64_t frame) {
  return capture.video || WantPng(capture.options, frame) || WantedOnSheet(frame);
}

// Hands the pending frame to every output that wants it.
void DeliverPending(Capture& capture) {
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
  Check(CollectReadback(pixels));
  if (WantPng(capture.options, frame)) WritePngFrame(capture.options, frame, pixels);
  if (WantedOnSheet(frame)) AddToSheet(frame, pixels);
  if (job) {
    job->sound.swap(capture.pendingSound);
    QueueVideoJob(job);
  }
}

// The outputs, each under a temporary name until it is complete.
void OpenOutputs(Capture& capture) {
  const Options& options = capture.options;
  capture.video = !options.videoPath.empty();
  capture.stage.resize(StageBytes);
  if (!options.wavPath.empty()) Check(OpenWavOutput(options.wavPath));
  if (capture.video) {
    std::string error;
    capture.videoTemporary = CreateTemporaryBeside(options.videoPath, error);
    if (capture.videoTemporary.empty()) Fail(error);
    error = OpenVideo(options.video, capture.videoTemporary);
    if (!error.empty()) {
      CloseVideo();
      Fail(error);
    }
    StartVideoThread();
  }
  Check(OpenReadback());
}

}  // namespace

//----------------------------------------------------------------------------
// Open
//----------------------------------------------------------------------------

int OpenCapture(Capture& capture) {
  const Options& options = capture.options;
  // The plan runs in a child process that must start before this process
  // opens GL or starts a thread.
  capture.planned = options.frames < 0 || !options.sheetPath.empty();
  if (capture.planned) Check(StartShowPlan(options.rate, options.frames));
  CatchInterrupts();
  capture.stats.start = StopwatchNow();

  // What the intro's entry point sets before anything else.
  DisplayWidth = StageWidth;
  DisplayHeight = StageHeight;
  DisplayBits = 32;
  if (!OffscreenOpen(StageWidth, StageHeight)) Fail("no offscreen OpenGL context");
  const double setUpStart = StopwatchNow();
  if (!SetUpShow()) Fail("the show could not be set up");
  capture.stats.setUp = StopwatchNow() - setUpStart;

  if (capture.planned) {
    const std::string error = FinishShowPlan(&capture.plan);
    if (!error.empty()) {
      if (Interrupted()) return 0;
      Fail(error);
    }
  }
  capture.frames = options.frames;
  if (capture.frames < 0) {
    if (capture.plan.passEnd < 0) Fail("the show's pass never ends");
    capture.frames = capture.plan.passEnd + 1;
  }
  CheckLength(options, capture.frames);
  CheckPngFiles(options, capture.frames);
  if (!options.sheetPath.empty()) PlanSheet(capture.plan.events, capture.frames, options.rate);
  OpenOutputs(capture);

  capture.clock = StartShowClock(options.rate.numerator);
  capture.stats.loopStart = StopwatchNow();
  capture.stats.processorStart = ProcessorSeconds();
  return 1;
}

//----------------------------------------------------------------------------
// One frame
//----------------------------------------------------------------------------

void CaptureFrame(Capture& capture) {
  const Options& options = capture.options;
  const int64_t frame = capture.done;
  const double frameStart = StopwatchNow();
  // Each event is reported on the first frame at or after its update's
  // show time: at 60 fps the frame that runs it, at other rates up to a
  // frame after the one that draws on the way to it.
  // A timeline whose reader has gone ends the capture now, not at the next
  // event, which may be many frames away.
  if (options.timeline) CheckStandardOutputReader();
  bool cycleEnds = false;
  const int32_t due = AdvanceShowClockFully(capture.clock, options.rate.denominator);
  for (int32_t i = 0; i < due; ++i) {
    const ShowSnapshot before = TakeShowSnapshot();
    UpdateShow(ShowStep);
    const int64_t reported = FrameReachingUpdate(capture.clock, options.rate.denominator, capture.updates++);
    for (const ShowEvent& event : ShowEventsBetween(before, TakeShowSnapshot())) {
      if (options.timeline) PrintStandardOutput("%lld %s\n", static_cast<long long>(reported), ShowEventText(event).c_str());
      capture.seen.push_back({reported, event});
      cycleEnds = cycleEnds || event.kind == ShowEventKind::LogoShatter;
    }
  }
  RenderShow(ShowClockBetween(capture.clock));
  // Statistics time the drawing itself, so they wait for it to finish.
  if (options.stats) glFinish();
  const double rendered = AddLap(LapRender, frameStart);
  NoteFrameTime(capture.stats, frame, frameStart, rendered, ShowPhase, cycleEnds);

  // The frame's share of sound, on the one clock of the frame count.
  const int64_t soundFrames = SoundFramesBefore(options.rate, frame + 1) - SoundFramesBefore(options.rate, frame);
  capture.sound.resize(static_cast<size_t>(soundFrames) * 2);
  PlayVirtualSound(capture.sound.data(), static_cast<uint32_t>(soundFrames));
  if (!options.wavPath.empty()) Check(AppendWavOutput(capture.sound.data(), static_cast<uint32_t>(soundFrames)));

  // The read of this frame starts before the previous one is collected, so
  // the copy overlaps the drawing.
  const bool wanted = WantPixels(capture, frame);
  if (wanted) StartReadback();
  DeliverPending(capture);
  if (wanted) {
    capture.pendingFrame = frame;
    capture.pendingSound.swap(capture.sound);
  }
  if (capture.video) {
    const std::string error = VideoThreadError();
    if (!error.empty()) FailVideo(error);
  }
}

//----------------------------------------------------------------------------
// Finish
//----------------------------------------------------------------------------

int FinishCapture(Capture& capture) {
  const Options& options = capture.options;
  DeliverPending(capture);
  if (capture.video) {
    const std::string error = StopVideoThread();
    if (!error.empty()) FailVideo(error);
  }
  capture.stats.loop = StopwatchNow() - capture.stats.loopStart;
  capture.stats.processor = ProcessorSeconds() - capture.stats.processorStart;
  const bool interrupted = capture.done < capture.frames;

  // The live timeline must be the planned one: the plan chose the length
  // and the sheet's frames.
  if (capture.planned) {
    // Both up to the frames run: the last frame may have run an update
    // that a later frame reports.
    std::vector<PlannedEvent> expected, seen;
    for (const PlannedEvent& event : capture.plan.events)
      if (event.frame < capture.done) expected.push_back(event);
    for (const PlannedEvent& event : capture.seen)
      if (event.frame < capture.done) seen.push_back(event);
    if (expected != seen) Fail("the show's timeline differed from its plan");
  }

  // The files are complete, then renamed to their final names.
  if (capture.video) {
    std::string error = FinishVideo();
    CloseVideo();
    if (error.empty()) error = CommitOutput(capture.videoTemporary, options.videoPath, options.force);
    Check(error);
  }
  if (!options.wavPath.empty()) Check(FinishWavOutput(options.force));
  if (!options.sheetPath.empty() && !interrupted) Check(WriteSheet(options.sheetPath, options.force));
  CloseReadback();
  ReleaseWorkBuffers();
  OffscreenClose();
  if (options.stats) PrintCaptureStats(capture.stats, capture.done, FramesPerSecond(options.rate));
  if (interrupted) {
    char text[200];
    std::snprintf(text, sizeof text, "interrupted at frame %lld of %lld (%.2f s of show); what was written holds everything up to there%s",
                  static_cast<long long>(capture.done), static_cast<long long>(capture.frames),
                  FrameSeconds(options.rate, capture.done), options.sheetPath.empty() ? "" : ", the sheet was not written");
    ToolMessage(text);
    return InterruptedStatus;
  }
  return ToolSuccess;
}
