// The show's frames on the offscreen backend: chosen moments against
// reference images, GL errors over a whole page cycle, and memory over ten
// page cycles.
//
// ZEM_UPDATE_REFERENCES=1 in the environment writes the references anew
// instead of comparing (look at them before committing them).
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"
#include "show/show.h"
#include "show/show_event.h"
#include "show/show_state.h"
#include "tests/show/offscreen_show.h"
#include "tools/common/png.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Shrink = 4;
constexpr float Frame = static_cast<float>(1.0 / 60);

// The window's pixels, top row first, reduced by 4 x 4 box averages to RGB.
PngImage ShrunkFrame() {
  std::vector<uint8_t> rgba(Width * Height * 4);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  PngImage image;
  image.width = Width / Shrink;
  image.height = Height / Shrink;
  image.format = PngFormat::Rgb;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < Shrink; ++dy)
          for (int dx = 0; dx < Shrink; ++dx)
            sum += rgba[((Height - 1 - (y * Shrink + dy)) * Width + x * Shrink + dx) * 4 + c];
        image.pixels[(y * image.width + x) * 3 + c] = static_cast<uint8_t>(sum / (Shrink * Shrink));
      }
  return image;
}

struct Difference {
  double mean;      // mean absolute difference per channel
  double farShare;  // share of channels that differ by more than 24
};

Difference Compare(const PngImage& a, const PngImage& b) {
  double sum = 0.0;
  size_t far = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    sum += d;
    far += d > 24;
  }
  return {sum / a.pixels.size(), double(far) / a.pixels.size()};
}

bool Updating() {
  const char* value = std::getenv("ZEM_UPDATE_REFERENCES");
  return value && std::string(value) == "1";
}

// Matches the frame with the reference of that name (or writes it).
void CheckReference(const std::string& name, const PngImage& frame) {
  const std::string path = std::string(ZEM_SHOW_REFERENCE_DIR) + "/" + name + ".png";
  std::string error;
  if (Updating()) {
    ASSERT_TRUE(WritePng(path, frame, error)) << error;
    return;
  }
  PngImage reference;
  ASSERT_TRUE(ReadPng(path, reference, error)) << path << ": " << error;
  ASSERT_EQ(reference.width, frame.width);
  ASSERT_EQ(reference.height, frame.height);
  ASSERT_EQ(reference.format, PngFormat::Rgb);
  const Difference d = Compare(frame, reference);
  EXPECT_LE(d.mean, 1.0) << name;
  EXPECT_LE(d.farShare, 0.005) << name;
}

class ShowFrames : public OffscreenShow {
 public:
  // One frame as the frame loop runs it; returns the events of its update.
  std::vector<ShowEvent> Step(float dt = Frame, bool render = true) {
    const ShowSnapshot before = TakeShowSnapshot();
    UpdateShow(dt);
    if (render) RenderShow(1.0f);
    return ShowEventsBetween(before, TakeShowSnapshot());
  }
};

// Frames at chosen moments, each found from the timeline as the show runs:
// the first frame, the last frame of the opening with the lines parted, the
// reveal half done, the first frame of the page cycle, a logo shatter under
// way and the held page. No GL error arises over the first page cycle. The
// next logo shatter starts with the picture the cycle started with: the
// pieces at rest hide the new page, and the scene target, which has carried
// a page since, holds the logo again.
TEST_F(ShowFrames, ChosenMomentsMatchTheReferencesAndNoGlErrorArises) {
  std::map<long, std::string> wanted{{0, "first"}};
  long cycleEnd = -1, phase2 = -1;
  PngImage lastOfOpening, lastOfReveal, cycleFirst;
  for (long frame = 0; cycleEnd < 0 || frame <= cycleEnd; ++frame) {
    ASSERT_LT(frame, 60L * 60) << "the first page cycle never ended";
    for (const ShowEvent& event : Step()) {
      const bool phase = event.kind == ShowEventKind::Phase;
      if (event.kind == ShowEventKind::MusicStart) CheckReference("lines-parted", lastOfOpening);
      if (phase && event.phase == PhaseTileReveal) wanted[frame + 480] = "reveal";  // 2 s wait, then 6 s of tiles
      if (phase && event.phase == PhasePageCycle) {
        phase2 = frame;
        wanted[frame] = "cycle-first";
        wanted[frame + 150] = "logo-shatter";
      }
      if (event.kind == ShowEventKind::Hold) wanted[frame + 60] = "page-hold";
      if (event.kind == ShowEventKind::LogoShatter) cycleEnd = frame;
    }
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
    if (ShowPhase == PhaseOpening) lastOfOpening = ShrunkFrame();
    if (ShowPhase == PhaseTileReveal) lastOfReveal = ShrunkFrame();
    if (frame == cycleEnd) {
      const Difference d = Compare(ShrunkFrame(), cycleFirst);
      const char* what = "the second logo shatter's first frame";
      EXPECT_LE(d.mean, 0.5) << what;
      EXPECT_LE(d.farShare, 0.001) << what;
    }
    const auto it = wanted.find(frame);
    if (it == wanted.end()) continue;
    const PngImage image = ShrunkFrame();
    CheckReference(it->second, image);
    // The pieces at rest show the logo scene where the reveal left it, at a
    // scale of about 0.99.
    if (frame == phase2) {
      EXPECT_LE(Compare(image, lastOfReveal).mean, 4.0);
      cycleFirst = image;
    }
  }
  // Written anew, nothing was compared: the run says so rather than pass.
  if (Updating()) GTEST_SKIP() << "the references were written anew, not compared";
}

// The GL context lost and given back: the show makes its graphics again in
// a fresh context (the old one closed, with every object it held) and draws
// the frame it stands at as it drew it before; an object the remake forgot
// would draw as nothing, or not at all. The moments: early in
// the opening, with the later set-up only part done (two grain layers of
// six, so the layers remade later must match those made after it); the
// reveal; a logo shatter, whose scene the target was believed to hold; the
// held page. Frames between the moments are updated without drawing.
TEST_F(ShowFrames, RemadeGraphicsDrawTheFrameAgain) {
  const auto check = [](const char* what) {
    const PngImage before = ShrunkFrame();
    OffscreenClose();
    ASSERT_EQ(OffscreenOpen(Width, Height), 1);
    RemakeShowGraphics();
    RenderShow(1.0f);
    const PngImage after = ShrunkFrame();
    const Difference d = Compare(after, before);
    EXPECT_LE(d.mean, 0.05) << what;
    EXPECT_LE(d.farShare, 0.0005) << what;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << what;
  };
  constexpr long Opening = 5;
  std::map<long, std::string> wanted{{Opening, "opening"}};
  long holdFrame = -1;
  for (long frame = 0; holdFrame < 0 || frame <= holdFrame; ++frame) {
    ASSERT_LT(frame, 60L * 60) << "no page was held";
    const bool render = frame <= Opening || wanted.count(frame) || wanted.count(frame + 1);
    for (const ShowEvent& event : Step(Frame, render)) {
      if (event.kind == ShowEventKind::Phase && event.phase == PhaseTileReveal) wanted[frame + 420] = "reveal";
      if (event.kind == ShowEventKind::Phase && event.phase == PhasePageCycle) wanted[frame + 150] = "logo-shatter";
      if (event.kind == ShowEventKind::Hold) wanted[holdFrame = frame + 60] = "page-hold";
    }
    const auto it = wanted.find(frame);
    if (it == wanted.end()) continue;
    check(it->second.c_str());
  }
}

// The memory tests have the software rasteriser draw on the calling thread.
// With its own threads, how many of its blocks are in flight at a reading,
// and in which of the allocator's arenas they land, follows the timing: on a
// loaded machine the size once stepped up by 7 MB within one cycle and
// stayed there. Drawn on one thread, it moves by tens of kilobytes over
// twelve cycles.
class ShowMemory : public ShowFrames {
 public:
  void SetUp() override {
    setenv("LP_NUM_THREADS", "0", 1);
    ShowFrames::SetUp();
  }
};

// The resident size once the allocator has handed its free pages back: what
// is live, not which free heap pages the driver's per-frame blocks happened
// to touch so far (that alone moved the size by several megabytes from one
// cycle to the next while the bytes in use stayed flat).
long ResidentKiB() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Resident KiB after each of the first twelve page cycles at 10 frames per
// second (a cycle then takes about 230 frames; what could grow grows per
// cycle), each read once the frame before has been drawn.
std::vector<long> ResidentOverCycles(ShowFrames& show, bool render) {
  std::vector<long> resident;
  for (long frame = 0; resident.size() < 12; ++frame) {
    if (frame >= 12L * 60 * 10) break;
    for (const ShowEvent& event : show.Step(1.0f / 10, render))
      if (event.kind == ShowEventKind::LogoShatter) {
        if (render) glFinish();
        resident.push_back(ResidentKiB());
      }
  }
  return resident;
}

std::string Trace(const std::vector<long>& resident) {
  std::string trace = "resident KiB after each cycle:";
  for (long kib : resident) trace += " " + std::to_string(kib);
  return trace;
}

// Growth over the ten cycles after the second, by which the show has built
// all it reuses (the second shows a page the first did not).
long GrowthAfterSecondCycle(const std::vector<long>& resident) { return resident.back() - resident[1]; }

// The show allocates only when it rebuilds the pieces, and each rebuild
// releases the arrays of the one before.
TEST_F(ShowMemory, UpdatesKeepNoMemoryOverTenPageCycles) {
  const std::vector<long> resident = ResidentOverCycles(*this, false);
  ASSERT_EQ(resident.size(), 12u) << "the page cycles stopped";
  EXPECT_LE(GrowthAfterSecondCycle(resident), 64) << Trace(resident);
}

// Drawn as well, the process still keeps its size: it moves by tens of
// kilobytes, while a leak of the pieces' arrays alone adds 0.7 MB every
// cycle and a texture left behind each cycle one to four.
TEST_F(ShowMemory, DoesNotGrowOverTenPageCycles) {
  const std::vector<long> resident = ResidentOverCycles(*this, true);
  ASSERT_EQ(resident.size(), 12u) << "the page cycles stopped";
  EXPECT_LE(GrowthAfterSecondCycle(resident), 1024) << Trace(resident);
}

}  // namespace
