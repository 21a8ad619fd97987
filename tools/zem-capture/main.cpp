// zem-capture: runs the intro on the offscreen backend with a fixed step,
// writes chosen frames as PNG and prints the show's timeline. The same
// command always gives the same frames and the same timeline.
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "show/show.h"
#include "show/show_state.h"
#include "tools/common/png.h"
#include "tools/zem-capture/capture_sound.h"
#include "tools/zem-capture/show_events.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

//----------------------------------------------------------------------------
// Options
//----------------------------------------------------------------------------

const char Usage[] =
    "usage: zem-capture [options]\n"
    "Runs the ZEM intro offscreen with a fixed time step.\n"
    "\n"
    "  --fps N          updates per second of show time; every update, the first\n"
    "                   included, gets dt = 1/N (default 60)\n"
    "  --frames N       number of frames to run\n"
    "  --seconds S      show time to run, rounded to whole frames (default 10)\n"
    "  --png DIR        write frames as DIR/frame_NNNNNN.png (frame 0 is the first\n"
    "                   rendered frame); with --every K or --at F1,F2,...\n"
    "  --every K        write every K-th frame: 0, K, 2K, ...\n"
    "  --at F1,F2,...   write these frames\n"
    "  --timeline       print one line per show event: <frame> <event>, with the\n"
    "                   events music-start, phase 1, phase 2, hold, page-shatter,\n"
    "                   logo-shatter page=P tint=T\n"
    "  --wav FILE       write the music as 44100 Hz 16-bit stereo WAV\n"
    "  --stats          print on stderr, at the end, the median and 99th percentile\n"
    "                   of the frame times over the first page cycle (give at\n"
    "                   least --seconds 40 at 60 fps) and the time from start\n"
    "                   to the first frame\n"
    "  --help           show this help\n";

struct Options {
  int fps = 60;
  long frames = -1;
  double seconds = 10.0;
  std::string pngDir;
  long every = 0;
  std::set<long> at;
  bool timeline = false;
  std::string wavPath;
  bool stats = false;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "zem-capture: %s\n", message.c_str());
  std::exit(1);
}

long ParseCount(const char* option, const char* text, long low, long high) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno || end == text || *end || value < low || value > high)
    Fail(std::string(option) + " wants a whole number from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not '" + text + "'");
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  bool haveFrames = false, haveSeconds = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + " needs a value (see --help)");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      std::exit(0);
    } else if (arg == "--fps") {
      options.fps = static_cast<int>(ParseCount("--fps", value(), 1, 1000));
    } else if (arg == "--frames") {
      options.frames = ParseCount("--frames", value(), 0, 100000000);
      haveFrames = true;
    } else if (arg == "--seconds") {
      const char* text = value();
      char* end = nullptr;
      options.seconds = std::strtod(text, &end);
      if (end == text || *end || !(options.seconds >= 0.0) || options.seconds > 1e6)
        Fail(std::string("--seconds wants a number of seconds from 0 to 1000000, not '") + text + "'");
      haveSeconds = true;
    } else if (arg == "--png") {
      options.pngDir = value();
      if (options.pngDir.empty()) Fail("--png needs a directory");
    } else if (arg == "--every") {
      options.every = ParseCount("--every", value(), 1, 100000000);
    } else if (arg == "--at") {
      const char* list = value();
      std::string item;
      for (const char* p = list;; ++p) {
        if (*p == ',' || *p == '\0') {
          if (item.empty()) Fail(std::string("--at wants frame numbers separated by commas, not '") + list + "'");
          options.at.insert(ParseCount("--at", item.c_str(), 0, 100000000));
          item.clear();
          if (*p == '\0') break;
        } else {
          item += *p;
        }
      }
    } else if (arg == "--timeline") {
      options.timeline = true;
    } else if (arg == "--wav") {
      options.wavPath = value();
      if (options.wavPath.empty()) Fail("--wav needs a file name");
    } else if (arg == "--stats") {
      options.stats = true;
    } else {
      Fail("unknown option '" + arg + "' (see --help)");
    }
  }
  if (haveFrames && haveSeconds) Fail("give --frames or --seconds, not both");
  if (!haveFrames) options.frames = std::lround(options.seconds * options.fps);
  if (!options.pngDir.empty() && !options.every && options.at.empty())
    Fail("--png needs --every K or --at F1,F2,...");
  if (options.pngDir.empty() && (options.every || !options.at.empty()))
    Fail("--every and --at need --png DIR");
  if (options.every && !options.at.empty()) Fail("give --every or --at, not both");
  if (!options.at.empty() && *options.at.rbegin() >= options.frames)
    Fail("--at " + std::to_string(*options.at.rbegin()) + " lies beyond the last frame, " +
         std::to_string(options.frames - 1));
  return options;
}

//----------------------------------------------------------------------------
// Frames
//----------------------------------------------------------------------------

bool WantFrame(const Options& options, long frame) {
  if (options.pngDir.empty()) return false;
  if (options.every) return frame % options.every == 0;
  return options.at.count(frame) != 0;
}

// The window's framebuffer, bottom row first, as a PNG top row first.
void WriteFrame(const std::string& dir, long frame, PngImage& image) {
  const int width = 800, height = 600;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  image.width = width;
  image.height = height;
  image.format = PngFormat::Rgb;
  image.pixels.resize(static_cast<size_t>(width) * height * 3);
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::memcpy(&image.pixels[y * rowBytes], &pixels[(height - 1 - y) * rowBytes], rowBytes);
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%06ld.png", frame);
  const std::string path = dir + name;
  std::string error;
  if (!WritePng(path, image, error)) Fail("cannot write " + path + ": " + error);
}

double Seconds() {
  return static_cast<double>(PlatformCounter()) / static_cast<double>(PlatformCounterFrequency());
}

void PrintStats(std::vector<double>& frameTimes, double startToFirst) {
  if (frameTimes.empty()) {
    std::fprintf(stderr, "no page-cycle frames  start to first frame %.1f ms\n", startToFirst * 1e3);
    return;
  }
  std::vector<double> sorted = frameTimes;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
  std::fprintf(stderr, "page-cycle frames %zu  median %.2f ms  p99 %.2f ms  max %.2f ms  start to first frame %.1f ms\n",
               sorted.size(), at(0.5) * 1e3, at(0.99) * 1e3, sorted.back() * 1e3, startToFirst * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (!options.pngDir.empty()) {
    struct stat info;
    if (stat(options.pngDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      Fail("--png: '" + options.pngDir + "' is not a directory");
  }

  const double start = Seconds();
  // What the intro's entry point sets before anything else.
  DisplayWidth = 800;
  DisplayHeight = 600;
  DisplayBits = 32;
  if (!OffscreenOpen(800, 600)) Fail("no offscreen OpenGL context");
  if (!OpenCaptureSound(options.wavPath.empty() ? nullptr : options.wavPath.c_str()))
    Fail("cannot write " + options.wavPath + ": " + std::strerror(errno));
  const double setUpStart = Seconds();
  if (!SetUpShow()) Fail("the show could not be set up");
  const double setUpTime = Seconds() - setUpStart;

  const float dt = static_cast<float>(1.0 / options.fps);
  PngImage image;
  std::vector<double> frameTimes;
  double startToFirst = 0.0;
  bool firstCycleDone = false;
  // Progress on long runs, for a person watching the terminal.
  const bool progress = options.frames >= 600 && isatty(STDERR_FILENO);
  for (long frame = 0; frame < options.frames; ++frame) {
    const double frameStart = Seconds();
    const ShowSnapshot before = TakeShowSnapshot();
    UpdateShow(dt);
    bool cycleEnds = false;
    for (const std::string& event : ShowEventsBetween(before, TakeShowSnapshot())) {
      if (options.timeline) std::printf("%ld %s\n", frame, event.c_str());
      cycleEnds = cycleEnds || event.rfind("logo-shatter", 0) == 0;
    }
    RenderShow();
    glFinish();
    // Statistics cover the first page cycle, the show's heaviest part: from
    // the first frame of phase 2 to the update that builds the next logo
    // shatter.
    if (frame == 0) startToFirst = Seconds() - start;
    else if (ShowPhase == 2 && !firstCycleDone) frameTimes.push_back(Seconds() - frameStart);
    firstCycleDone = firstCycleDone || cycleEnds;
    if (WantFrame(options, frame)) WriteFrame(options.pngDir, frame, image);
    // The sound runs in step with the show: exactly the samples of one frame.
    AdvanceCaptureSound(frame, options.fps);
    if (progress && frame % 600 == 599)
      std::fprintf(stderr, "zem-capture: frame %ld of %ld\n", frame + 1, options.frames);
  }
  std::fflush(stdout);

  ReleaseWorkBuffers();
  if (!CloseCaptureSound()) Fail("cannot finish " + options.wavPath + ": " + std::strerror(errno));
  OffscreenClose();
  if (options.stats) {
    PrintStats(frameTimes, startToFirst);
    std::fprintf(stderr, "of which show set-up %.1f ms\n", setUpTime * 1e3);
  }
  return 0;
}
