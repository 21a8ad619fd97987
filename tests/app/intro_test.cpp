// The shell's start-up, fall-backs, frame loop and exit sequence, run against
// the stub backend.
#include "app/shell.h"
#include "show/show_clock.h"
#include "tests/app/stub_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class Intro : public ::testing::Test {
 protected:
  void SetUp() override { ResetStub(); }
};

void QuitOnFrame(int quitFrame) {
  Stub.onUpdate = [quitFrame](int frame, float) {
    if (frame == quitFrame) PostQuit();
  };
}

void Queue(WindowEventKind kind, uint32_t param = 0) { Stub.queue.push_back({0, {kind, param}}); }

const Log WindowedCreation = {
    "RegisterWindowClass", "AskFullscreen", "CreateWindow 0 800x600", "PumpOneMessage", "ShowCursor 0",
    "PlaceWindow", "PumpOneMessage", "ReadDisplayMode", "GetDeviceContext", "ChoosePixelFormat 24",
    "SetPixelFormat", "CreateContext", "SetPerspective 800x600", "PumpOneMessage"};

Log Concat(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up and exit
// ---------------------------------------------------------------------------

TEST_F(Intro, WindowedRunFromQuestionToExit) {
  Stub.answer = AnswerNo;
  QuitOnFrame(0);
  EXPECT_EQ(RunIntro(), 0);
  const Log expected = Concat(
      WindowedCreation,
      {"FindSwapInterval", "ReadDisplayMode", "SetUpShow", "SetSwapInterval 1", "UpdateShow", "PostQuit",
       "KeysSeen", "RenderShow", "SwapBuffers", "TakeMessage quit", "ReleaseWorkBuffers", "CloseWindow",
       "UnregisterWindowClass", "DrainMessages"});
  EXPECT_EQ(Stub.log, expected);
  EXPECT_EQ(Fullscreen, 0);
  EXPECT_EQ(DisplayWidth, 800);
  EXPECT_EQ(DisplayHeight, 600);
  EXPECT_EQ(DisplayBits, 32);
  // Windowed: the show is set up at once, with no warm-up.
  EXPECT_EQ(Stub.setUpAt, Stub.contextAt);
}

TEST_F(Intro, FullscreenRunWarmsUpAndRestoresTheDesktop) {
  Stub.answer = AnswerYes;
  QuitOnFrame(0);
  EXPECT_EQ(RunIntro(), 0);
  const Log expected = {
      "RegisterWindowClass", "AskFullscreen", "CreateWindow 1 800x600", "PumpOneMessage", "ShowCursor 0",
      "SetDisplayMode 800x600x32", "PlaceWindow", "ReadDisplayMode", "GetDeviceContext", "ChoosePixelFormat 24",
      "SetPixelFormat", "CreateContext", "SetPerspective 800x600", "PumpOneMessage", "FindSwapInterval",
      "ReadDisplayMode", "SetUpShow", "SetSwapInterval 1", "UpdateShow", "PostQuit", "KeysSeen", "RenderShow",
      "SwapBuffers", "TakeMessage quit", "ReleaseWorkBuffers", "RestoreDisplayMode", "CloseWindow",
      "UnregisterWindowClass", "DrainMessages"};
  EXPECT_EQ(Stub.log, expected);
  EXPECT_EQ(Fullscreen, 1);
  // The warm-up spins (no messages, see the log) for at least 0.9 s of
  // counter time after the context exists, and not much longer.
  const int64_t waited = Stub.setUpAt - Stub.contextAt;
  EXPECT_GE(waited, 9 * Stub.frequency / 10);
  EXPECT_LE(waited, 9 * Stub.frequency / 10 + 2 * Stub.step);
}

TEST_F(Intro, WarmUpCountsInSinglePrecisionAgainstNinetenths) {
  // Steps of exactly 0.3 s: three laps sum to 0.90000004f, which ends the
  // wait; two would not.
  Stub.answer = AnswerYes;
  Stub.frequency = 1000000;
  Stub.step = 300000;
  QuitOnFrame(0);
  RunIntro();
  // One read starts the timer, three laps follow.
  EXPECT_EQ(Stub.setUpAt - Stub.contextAt, 4 * 300000);
}

struct FailureCase {
  const char* name;
  void (*arrange)();
  Log expected;
};

const FailureCase FailureCases[] = {
    {"cancel creates nothing", [] { Stub.answer = AnswerCancel; },
     {"RegisterWindowClass", "AskFullscreen", "UnregisterWindowClass", "DrainMessages"}},
    {"a refused class ends at once", [] { Stub.refuseClass = 1; }, {"RegisterWindowClass"}},
    {"a refused window", [] { Stub.refuseWindow = 1; },
     {"RegisterWindowClass", "AskFullscreen", "CreateWindow 0 800x600", "UnregisterWindowClass",
      "DrainMessages"}},
    {"a refused device context, windowed",
     [] { Stub.refuseDeviceContext = 1; },
     {"RegisterWindowClass", "AskFullscreen", "CreateWindow 0 800x600", "PumpOneMessage", "ShowCursor 0",
      "PlaceWindow", "PumpOneMessage", "ReadDisplayMode", "GetDeviceContext", "UndoWindow",
      "UnregisterWindowClass", "DrainMessages"}},
    {"a refused context in fullscreen gives the desktop back first",
     [] {
       Stub.answer = AnswerYes;
       Stub.refuseContext = 1;
     },
     {"RegisterWindowClass", "AskFullscreen", "CreateWindow 1 800x600", "PumpOneMessage", "ShowCursor 0",
      "SetDisplayMode 800x600x32", "PlaceWindow", "ReadDisplayMode", "GetDeviceContext", "ChoosePixelFormat 24",
      "SetPixelFormat", "CreateContext", "RestoreDisplayMode", "UndoWindow", "UnregisterWindowClass",
      "DrainMessages"}},
    {"a refused pixel format",
     [] { Stub.refuseSetPixelFormat = 1; },
     Concat({"RegisterWindowClass", "AskFullscreen", "CreateWindow 0 800x600", "PumpOneMessage", "ShowCursor 0",
             "PlaceWindow", "PumpOneMessage", "ReadDisplayMode", "GetDeviceContext", "ChoosePixelFormat 24",
             "SetPixelFormat", "UndoWindow"},
            {"UnregisterWindowClass", "DrainMessages"})},
    {"a failed show set-up skips the loop",
     [] { Stub.refuseSetUp = 1; },
     Concat(WindowedCreation, {"FindSwapInterval", "ReadDisplayMode", "SetUpShow", "PostQuit",
                               "ReleaseWorkBuffers", "CloseWindow", "UnregisterWindowClass", "DrainMessages"})},
};

TEST_F(Intro, FailuresEndQuietlyWithStatusZero) {
  for (const FailureCase& c : FailureCases) {
    SCOPED_TRACE(c.name);
    ResetStub();
    c.arrange();
    EXPECT_EQ(RunIntro(), 0);
    EXPECT_EQ(Stub.log, c.expected);
    EXPECT_EQ(Stub.frames, 0);
  }
}

// ---------------------------------------------------------------------------
// Fall-backs
// ---------------------------------------------------------------------------

struct FallBackCase {
  const char* name;
  int32_t answer;
  std::set<int32_t> refusedModes, refusedDepths;
  int result;
  Log modeRequests, depthRequests;
  int32_t bitsAfter;
  Log ending;  // the last entries of the log
};

const FallBackCase FallBackCases[] = {
    {"all accepted", AnswerYes, {}, {}, 1, {"SetDisplayMode 800x600x32"}, {"ChoosePixelFormat 24"}, 32,
     {"SetPerspective 800x600", "PumpOneMessage"}},
    {"32 bits refused", AnswerYes, {32}, {}, 1, {"SetDisplayMode 800x600x32", "SetDisplayMode 800x600x24"},
     {"ChoosePixelFormat 24"}, 24, {"SetPerspective 800x600", "PumpOneMessage"}},
    {"32 and 24 bits refused", AnswerYes, {32, 24}, {}, 1,
     {"SetDisplayMode 800x600x32", "SetDisplayMode 800x600x24", "SetDisplayMode 800x600x16"},
     {"ChoosePixelFormat 24"}, 16, {"SetPerspective 800x600", "PumpOneMessage"}},
    {"no depth accepted: fullscreen at the desktop's mode", AnswerYes, {32, 24, 16}, {}, 1,
     {"SetDisplayMode 800x600x32", "SetDisplayMode 800x600x24", "SetDisplayMode 800x600x16"},
     {"ChoosePixelFormat 24"}, 32, {"SetPerspective 800x600", "PumpOneMessage"}},
    {"windowed never touches the display", AnswerNo, {32, 24, 16}, {}, 1, {}, {"ChoosePixelFormat 24"}, 32,
     {"SetPerspective 800x600", "PumpOneMessage"}},
    {"24 depth bits refused", AnswerNo, {}, {24}, 1, {}, {"ChoosePixelFormat 24", "ChoosePixelFormat 32"}, 32,
     {"ChoosePixelFormat 32", "SetPixelFormat", "CreateContext", "SetPerspective 800x600", "PumpOneMessage"}},
    {"24 and 32 depth bits refused", AnswerNo, {}, {24, 32}, 1, {},
     {"ChoosePixelFormat 24", "ChoosePixelFormat 32", "ChoosePixelFormat 16"}, 32,
     {"ChoosePixelFormat 16", "SetPixelFormat", "CreateContext", "SetPerspective 800x600", "PumpOneMessage"}},
    {"no pixel format, fullscreen", AnswerYes, {32}, {24, 32, 16}, 0,
     {"SetDisplayMode 800x600x32", "SetDisplayMode 800x600x24"},
     {"ChoosePixelFormat 24", "ChoosePixelFormat 32", "ChoosePixelFormat 16"}, 24,
     {"ChoosePixelFormat 16", "RestoreDisplayMode", "UndoWindow"}},
};

TEST_F(Intro, DisplayModeAndPixelFormatFallBacks) {
  for (const FallBackCase& c : FallBackCases) {
    SCOPED_TRACE(c.name);
    ResetStub();
    DisplayWidth = 800;
    DisplayHeight = 600;
    DisplayBits = 32;
    Stub.answer = c.answer;
    Stub.refusedModeBits = c.refusedModes;
    Stub.refusedDepthBits = c.refusedDepths;

    EXPECT_EQ(CreateMainWindow(), c.result);
    EXPECT_EQ(LogOf("SetDisplayMode"), c.modeRequests);
    EXPECT_EQ(LogOf("ChoosePixelFormat"), c.depthRequests);
    EXPECT_EQ(DisplayBits, c.bitsAfter);
    EXPECT_EQ(WindowActive, c.result);
    ASSERT_GE(Stub.log.size(), c.ending.size());
    const Log tail(Stub.log.end() - static_cast<std::ptrdiff_t>(c.ending.size()), Stub.log.end());
    EXPECT_EQ(tail, c.ending);
  }
}

// In fullscreen with every mode refused the window covers the desktop's own
// mode: nothing was switched, so there is no warm-up spin for a display to
// settle, and neither switching away and back nor the exit asks for a mode
// or gives the desktop's back (which could undo another program's). With a
// mode taken, all three do.
TEST_F(Intro, FullscreenSwitchesBackOnlyWhatItSwitched) {
  struct SwitchCase {
    const char* name;
    std::set<int32_t> refusedModes;
    bool spins;
    Log away, back;  // what switching away and back does
    Log restores;    // the restores in the whole run
  };
  const SwitchCase cases[] = {
      {"every mode refused", {32, 24, 16}, false, {"LeaveDisplayMode 0"}, {"EnterDisplayMode 0"}, {}},
      {"a mode taken", {32}, true, {"LeaveDisplayMode 24"}, {"EnterDisplayMode 24"},
       {"RestoreDisplayMode"}},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStub();
    Stub.answer = AnswerYes;
    Stub.refusedModeBits = c.refusedModes;
    Stub.onUpdate = [](int frame, float) {
      if (frame == 0) Queue(WindowEventKind::Activate, ActivateInactive);
      if (frame == 1) PostQuit();
    };
    Stub.onWait = [] { Queue(WindowEventKind::Activate, ActivateActive); };
    EXPECT_EQ(RunIntro(), 0);
    const int64_t waited = Stub.setUpAt - Stub.contextAt;
    if (c.spins)
      EXPECT_GE(waited, 9 * Stub.frequency / 10);
    else
      EXPECT_LT(waited, Stub.frequency / 10);
    EXPECT_EQ(LogOf("LeaveDisplayMode"), c.away);
    EXPECT_EQ(LogOf("EnterDisplayMode"), c.back);
    EXPECT_EQ(LogOf("RestoreDisplayMode"), c.restores);
    EXPECT_EQ(Stub.frames, 2);
  }
}

// ---------------------------------------------------------------------------
// Frame loop
// ---------------------------------------------------------------------------

TEST_F(Intro, QueuedMessagesAreDispatchedOneAtATimeBeforeTheNextFrame) {
  Stub.onUpdate = [](int frame, float) {
    if (frame == 0) {
      Queue(WindowEventKind::KeyDown, 'A');
      Queue(WindowEventKind::KeyDown, 'B');
      Queue(WindowEventKind::KeyUp, 'A');
    }
    if (frame == 1) {
      // The keys arrived before this frame, each in its own iteration.
      EXPECT_EQ(KeyState['A'], 0);
      EXPECT_EQ(KeyState['B'], 1);
      PostQuit();
    }
  };
  RunIntro();
  EXPECT_EQ(Stub.frames, 2);
  const Log frameLog(std::find(Stub.log.begin(), Stub.log.end(), "SwapBuffers") + 1, Stub.log.end());
  const Log expected = {"TakeMessage event", "TakeMessage event", "TakeMessage event", "UpdateShow", "PostQuit",
                        "KeysSeen", "RenderShow", "SwapBuffers", "TakeMessage quit", "ReleaseWorkBuffers", "CloseWindow",
                        "UnregisterWindowClass", "DrainMessages"};
  EXPECT_EQ(frameLog, expected);
}

TEST_F(Intro, QuitDuringAnUpdateEndsAfterThatFrameAndTheMessagesBeforeIt) {
  // Escape in the update that also sees a key arrive: the frame is finished,
  // the key is dispatched, then the loop ends without another frame.
  Stub.onUpdate = [](int frame, float) {
    if (frame == 0) {
      Queue(WindowEventKind::KeyDown, 'C');
      PostQuit();
      Queue(WindowEventKind::KeyDown, 'D');
    }
  };
  RunIntro();
  EXPECT_EQ(Stub.frames, 1);
  EXPECT_EQ(KeyState['C'], 1);
  // 'D' was queued after the quit request: only the final drain handles it.
  EXPECT_EQ(KeyState['D'], 1);
  const Log frameLog(std::find(Stub.log.begin(), Stub.log.end(), "UpdateShow"), Stub.log.end());
  const Log expected = {"UpdateShow", "PostQuit", "KeysSeen", "RenderShow", "SwapBuffers", "TakeMessage event",
                        "TakeMessage quit", "ReleaseWorkBuffers", "CloseWindow", "UnregisterWindowClass",
                        "DrainMessages"};
  EXPECT_EQ(frameLog, expected);
}

// The updates each frame runs, in order: the UpdateShow entries between one
// RenderShow and the next.
std::vector<int> UpdatesPerFrame() {
  std::vector<int> counts{0};
  for (const std::string& entry : Stub.log) {
    if (entry == "UpdateShow") ++counts.back();
    if (entry == "RenderShow") counts.push_back(0);
  }
  counts.pop_back();
  return counts;
}

// Five seconds away from the show: minimised, or switched away from in
// fullscreen, the loop sleeps and the first frame back goes on from where
// the show stood; a stall while active (a slow frame, a debugger) passes on
// the show's clock up to its quarter second.
TEST_F(Intro, TimeAwayIsDroppedAndAStallWhileActiveIsBounded) {
  struct AwayCase {
    const char* name;
    WindowEventKind away, back;
    uint32_t awayParam, backParam;
    int32_t answer;
    bool stall;  // the five seconds pass in an update, the window active
    std::vector<int> updatesPerFrame;
  };
  const AwayCase cases[] = {
      {"minimised and restored", WindowEventKind::Size, WindowEventKind::Size, SizeMinimized, SizeRestored, AnswerNo,
       false, {1, 1, 1}},
      {"switched away from in fullscreen and back", WindowEventKind::Activate, WindowEventKind::Activate,
       ActivateInactive, ActivateActive, AnswerYes, false, {1, 1, 1}},
      {"a stall while active", WindowEventKind::Size, WindowEventKind::Size, 0, 0, AnswerNo, true, {1, 15, 1}},
  };
  for (const AwayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetStub();
    Stub.answer = c.answer;
    std::vector<float> steps;
    Stub.onUpdate = [&steps, &c](int frame, float dt) {
      steps.push_back(dt);
      if (frame != 0) return;
      if (c.stall)
        Stub.now += 5 * Stub.frequency;
      else
        Queue(c.away, c.awayParam);
    };
    Stub.onWait = [&c] {
      Stub.now += 5 * Stub.frequency;
      Queue(c.back, c.backParam);
    };
    Stub.quitAfterRenders = 3;
    RunIntro();
    EXPECT_EQ(UpdatesPerFrame(), c.updatesPerFrame);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), ShowStep), static_cast<std::ptrdiff_t>(steps.size()));
    if (c.stall) {
      EXPECT_TRUE(LogOf("WaitMessage").empty());
      continue;
    }
    EXPECT_EQ(LogOf("WaitMessage"), Log{"WaitMessage"});
    const auto wait = std::find(Stub.log.begin(), Stub.log.end(), "WaitMessage");
    if (wait == Stub.log.end()) continue;
    const bool fullscreen = c.answer == AnswerYes;
    // Away, then straight to sleep; back, then straight to the next frame.
    EXPECT_EQ(*(wait - 1), fullscreen ? "LeaveDisplayMode 32" : "TakeMessage event");
    const Log back(wait + 1, std::find(wait, Stub.log.end(), "UpdateShow"));
    const Log expectedBack =
        fullscreen ? Log{"TakeMessage event", "EnterDisplayMode 32"} : Log{"TakeMessage event"};
    EXPECT_EQ(back, expectedBack);
  }
}

TEST_F(Intro, LostGraphicsSkipOnlyTheDrawingAndTheShowIsRemadeOnceBeforeItDrawsAgain) {
  GraphicsLost = 0;
  GraphicsRemakeDue = 0;
  Stub.onUpdate = [](int frame, float) {
    if (frame == 0) Queue(WindowEventKind::GraphicsLost);
    if (frame == 2) Queue(WindowEventKind::GraphicsRestored);
    if (frame == 4) PostQuit();
  };
  RunIntro();
  EXPECT_EQ(Stub.frames, 5);
  const Log frameLog(std::find(Stub.log.begin(), Stub.log.end(), "UpdateShow"),
                     std::find(Stub.log.begin(), Stub.log.end(), "ReleaseWorkBuffers"));
  const Log expected = {"UpdateShow", "KeysSeen", "RenderShow", "SwapBuffers", "TakeMessage event",  // lost
                        "UpdateShow", "KeysSeen", "SwapBuffers",                                      // updated, not drawn
                        "UpdateShow", "KeysSeen", "SwapBuffers", "TakeMessage event",                 // given back
                        "UpdateShow", "KeysSeen", "RemakeShowGraphics", "RenderShow", "SwapBuffers",
                        "UpdateShow", "PostQuit", "KeysSeen", "RenderShow", "SwapBuffers", "TakeMessage quit"};
  EXPECT_EQ(frameLog, expected);
}

// Over one second of counter time at each display rate, the show gets 60
// updates of its own step, spread over the frames as the rate allows.
TEST_F(Intro, FramesAtAnyRateRunSixtyUpdatesASecond) {
  struct RateCase {
    int32_t rate;
    std::vector<int> firstUpdates;  // updates run by the first frames
  };
  const RateCase cases[] = {
      {30, {2, 2, 2, 2}}, {50, {1, 2, 1, 1, 1, 1}}, {60, {1, 1, 1, 1}}, {120, {1, 0, 1, 0}}, {144, {1, 0, 1, 0, 0}},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.rate);
    ResetStub();
    Stub.refreshRate = c.rate;
    // Four counter reads a frame.
    Stub.step = Stub.frequency / (4 * c.rate);
    std::vector<float> steps;
    Stub.onUpdate = [&steps](int frame, float dt) {
      steps.push_back(dt);
      if (frame == 59) PostQuit();
    };
    RunIntro();
    const std::vector<int> perFrame = UpdatesPerFrame();
    ASSERT_GE(perFrame.size(), c.firstUpdates.size());
    EXPECT_EQ(std::vector<int>(perFrame.begin(), perFrame.begin() + c.firstUpdates.size()), c.firstUpdates);
    // The sixtieth update, at one second, runs in the first frame past the
    // fifty-ninth: the frames until then draw on their way to it.
    EXPECT_EQ(static_cast<int32_t>(perFrame.size()), 59 * c.rate / 60 + 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), ShowStep), 60);
    // The swap kept pace with the display: the loop never waited.
    EXPECT_TRUE(LogOf("WaitMessageFor").empty());
    // The backend hears that the show saw the keys after each frame that
    // ran an update, and only then: a frame that ran none lets no held key
    // release go.
    std::vector<int> seenPerFrame{0};
    for (const std::string& entry : Stub.log) {
      if (entry == "KeysSeen") ++seenPerFrame.back();
      if (entry == "RenderShow") seenPerFrame.push_back(0);
    }
    seenPerFrame.pop_back();
    ASSERT_EQ(seenPerFrame.size(), perFrame.size());
    for (size_t i = 0; i < perFrame.size(); ++i) EXPECT_EQ(seenPerFrame[i], perFrame[i] > 0 ? 1 : 0) << "frame " << i;
  }
}

// Swaps that come back at once (no vertical blank) at a display that does
// not tell its rate: once a window of frames has shown it, the loop waits
// out each sixtieth of a second for messages, and a key pressed during a
// wait ends the show within one period.
TEST_F(Intro, FastSwapsAreWaitedOutAndAKeyEndsTheWait) {
  Stub.refreshRate = 0;
  // A frame is a few hundred counter ticks of drawing, 0.1 ms, and a swap
  // that takes none.
  Stub.step = 0;
  Stub.drawTicks = 300;
  const int64_t period = Stub.frequency / 60;
  int64_t keyAt = -1, quitAt = -1;
  Stub.onWaitFor = [&keyAt](int32_t milliseconds) {
    EXPECT_GE(milliseconds, 1);
    // A frame may start up to a millisecond early, so the next wait is up to
    // a millisecond longer than a period.
    EXPECT_LE(milliseconds, 1000 / 60 + 1);
    // Two seconds in, Escape goes down in the middle of a wait.
    if (keyAt < 0 && Stub.now >= 2 * Stub.frequency) {
      keyAt = Stub.now;
      Queue(WindowEventKind::KeyDown, VK_CODE_ESCAPE);
    }
  };
  int renders = 0;
  Stub.onUpdate = [&quitAt](int, float) {
    if (KeyState[VK_CODE_ESCAPE] == 1 && quitAt < 0) {
      quitAt = Stub.now;
      PostQuit();
    }
  };
  RunIntro();
  for (const std::string& entry : Stub.log) renders += entry == "RenderShow";
  // Unpaced, two seconds of 0.3 ms frames would be thousands; paced, the
  // first window runs free and the rest keep to 60 a second.
  EXPECT_LE(renders, PacingWindow + 2 * 60 + 2);
  EXPECT_GE(renders, 2 * 60 - 2);
  EXPECT_FALSE(LogOf("WaitMessageFor").empty());
  ASSERT_GE(keyAt, 0);
  ASSERT_GE(quitAt, keyAt);
  // The key ends the wait at once; the update that sees it comes within a
  // period, give or take the millisecond the waits are counted in.
  EXPECT_LE(quitAt - keyAt, period + Stub.frequency / 1000);
}

// How the loop keeps to the display, whatever the display says of its rate:
// a swap that waits for the blank is never paced, one that comes back at
// once is paced to the rate told (else 60 Hz), and a compositor that lets
// some swaps through at once is still a swap that waits. Each case runs two
// seconds of show time; the second second, once the pacer has seen a window
// of frames, is the one measured.
struct PaceCase {
  int32_t swapRate;         // the blank the swap waits for; 0: it does not wait
  int32_t swapAtOnceEvery;  // every n-th swap comes back at once
  int32_t toldRate;         // what the platform says of the display; 0: nothing
  double drawMilliseconds;  // the drawing of each frame
  int framesASecond;        // frames drawn in the second second
  int mostUpdates;          // the most updates one of those frames runs
  bool paced;               // the loop waited out periods of its own
};

std::vector<PaceCase> PaceCases() {
  std::vector<PaceCase> cases;
  for (int32_t rate : {50, 60, 90, 120, 144, 240, 360}) {
    const int32_t wrong = rate == 60 ? 144 : 60;
    for (int32_t told : {rate, wrong, 0}) cases.push_back({rate, 0, told, 1.0, rate, rate < 60 ? 2 : 1, false});
  }
  for (int32_t told : {0, 60, 144}) {
    const int paced = told > 0 ? told : 60;
    cases.push_back({0, 0, told, 3.0, paced, 1, true});
    cases.push_back({0, 0, told, 8.0, paced < 125 ? paced : 125, 1, paced < 125});
    cases.push_back({0, 0, told, 20.0, 50, 2, false});
    cases.push_back({144, 4, told, 1.0, 192, 1, false});
  }
  return cases;
}

TEST_F(Intro, PacedByWhatTheSwapDoes) {
  for (const PaceCase& c : PaceCases()) {
    SCOPED_TRACE(::testing::Message() << "swap at " << c.swapRate << " Hz (at once every " << c.swapAtOnceEvery
                                      << "), told " << c.toldRate << " Hz, drawing " << c.drawMilliseconds << " ms");
    ResetStub();
    Stub.step = 0;
    Stub.swapRate = c.swapRate;
    Stub.swapAtOnceEvery = c.swapAtOnceEvery;
    Stub.refreshRate = c.toldRate;
    Stub.drawTicks = static_cast<int64_t>(c.drawMilliseconds * static_cast<double>(Stub.frequency) / 1000);
    // Past two seconds, so that the frames of the second are all drawn.
    Stub.onUpdate = [](int frame, float) {
      if (frame == 2 * 60 + 15) PostQuit();
    };
    RunIntro();
    const std::vector<int> perFrame = UpdatesPerFrame();
    ASSERT_EQ(perFrame.size(), Stub.renderedAt.size());
    int frames = 0, mostUpdates = 0;
    for (size_t i = 0; i < perFrame.size(); ++i) {
      if (Stub.renderedAt[i] < Stub.frequency || Stub.renderedAt[i] >= 2 * Stub.frequency) continue;
      ++frames;
      mostUpdates = std::max(mostUpdates, perFrame[i]);
    }
    EXPECT_NEAR(frames, c.framesASecond, 1);
    EXPECT_EQ(mostUpdates, c.mostUpdates);
    EXPECT_EQ(!LogOf("WaitMessageFor").empty(), c.paced);
  }
}

// The browser's swap waits for the page's next animation frame: its
// cadence is the display's own, and the loop never paces it, even where the
// drawing takes most of each frame.
TEST_F(Intro, ASwapThatFollowsTheDisplayIsNeverPaced) {
  Stub.step = 0;
  Stub.swapRate = 120;
  Stub.swapFollowsDisplay = 1;
  Stub.drawTicks = 7 * Stub.frequency / 1000;
  Stub.onUpdate = [](int frame, float) {
    if (frame == 2 * 60 - 1) PostQuit();
  };
  RunIntro();
  EXPECT_TRUE(LogOf("WaitMessageFor").empty());
  EXPECT_NEAR(static_cast<int>(Stub.renderedAt.size()), 2 * 120, 2);
}

TEST_F(Intro, CloseAndLeftClickBothEndTheRun) {
  // Close posts the quit request itself; a left click only sets Escape, which
  // the show turns into the request.
  Stub.onUpdate = [](int frame, float) {
    if (frame == 0) Queue(WindowEventKind::Close);
  };
  EXPECT_EQ(RunIntro(), 0);
  EXPECT_EQ(Stub.frames, 1);

  ResetStub();
  Stub.onUpdate = [](int frame, float) {
    if (frame == 0) Queue(WindowEventKind::LeftButtonDown);
    if (KeyState[VK_CODE_ESCAPE] == 1) PostQuit();
  };
  EXPECT_EQ(RunIntro(), 0);
  EXPECT_EQ(Stub.frames, 2);
}

// ---------------------------------------------------------------------------
// Frame timer
// ---------------------------------------------------------------------------

TEST_F(Intro, FrameTimerDividesWholeTickCountsInDouble) {
  // Counter values far beyond float's precision: the difference is taken in
  // 64-bit integers before it is converted.
  Stub.now = (int64_t{1} << 62);
  Stub.step = 1;
  Stub.frequency = 3;
  StartFrameTimer();
  EXPECT_EQ(LapFrameTimer(), 1.0f / 3.0f);
  Stub.step = 10000000;
  Stub.frequency = 10000000;
  StartFrameTimer();
  EXPECT_EQ(LapFrameTimer(), 1.0f);
}
