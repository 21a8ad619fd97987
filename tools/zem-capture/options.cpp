// zem-capture's options: reading, checking and the help text.
#include "tools/zem-capture/options.h"

#include "tools/common/tool_error.h"
#include "tools/zem-capture/output_file.h"
#include "tools/zem-capture/wav_output.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

const char Usage[] =
    "usage: zem-capture [options]\n"
    "Runs the ZEM intro offscreen with a fixed time step and records it.\n"
    "\n"
    "Length (default: one whole pass of the show, from the question answered\n"
    "through the third page's shatter back to the logo over the first page):\n"
    "  --frames N        number of frames to run\n"
    "  --seconds S       show time to run, rounded to whole frames\n"
    "  --fps RATE        frames per second of show time: 60 (default), 50,\n"
    "                    60000/1001...; every update gets dt = 1/RATE\n"
    "\n"
    "Video:\n"
    "  -o FILE           write a video with sound; the name chooses the container:\n"
    "                    .mp4 (H.264, AAC), .mkv (H.264, FLAC), .webm (VP9, Opus)\n"
    "  --size WxH        picture size, even numbers (default 800x600); the stage is\n"
    "                    scaled to fit and centred on black\n"
    "  --scale NAME      scaler: bicubic (default), lanczos or nearest\n"
    "  --crf N           H.264 quality, 0 (lossless) to 51 (default 18)\n"
    "  --preset NAME     H.264 speed preset, ultrafast ... veryslow (default veryfast)\n"
    "\n"
    "Other outputs:\n"
    "  --sheet FILE.png  a contact sheet: frames at every show event and evenly\n"
    "                    between them, each labelled with its time\n"
    "  --png DIR         write frames as DIR/frame_NNNNNN.png (frame 0 is the first\n"
    "                    rendered frame); with --every K or --at F1,F2,...\n"
    "  --every K         write every K-th frame: 0, K, 2K, ...\n"
    "  --at F1,F2,...    write these frames\n"
    "  --wav FILE        write the sound as 44100 Hz 16-bit stereo WAV\n"
    "  --timeline        print one line per show event: <frame> <event>, with the\n"
    "                    events music-start, phase 1, phase 2, hold, page-shatter,\n"
    "                    logo-shatter page=P tint=T\n"
    "  --stats           print on stderr, at the end, the median and 99th percentile\n"
    "                    of the frame times over the first page cycle (give at\n"
    "                    least --seconds 40 at 60 fps), the time from start to the\n"
    "                    first frame, and where the time went per frame\n"
    "  --force           overwrite existing output files\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "\n"
    "The same command always gives the same frames, sound and timeline. Ctrl-C\n"
    "stops early: what was captured so far is finished and kept, and the exit\n"
    "status is 130.\n";


// The largest picture side: 8K, far beyond any screen the stage is shown on.
constexpr long LargestSide = 7680;
constexpr long LargestFrameCount = 100000000;

long ParseCount(const char* option, const char* text, long low, long high) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno || end == text || *end || value < low || value > high)
    Fail(std::string(option) + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not '" + text + "'");
  return value;
}

void ParseSize(const char* text, VideoSettings* video) {
  const std::string problem = std::string("--size wants WIDTHxHEIGHT, both even and from 2 to ") +
                              std::to_string(LargestSide) + ", not '" + text + "'";
  char* end = nullptr;
  errno = 0;
  const long width = std::strtol(text, &end, 10);
  if (errno || end == text || (*end != 'x' && *end != 'X')) Fail(problem);
  const char* second = end + 1;
  const long height = std::strtol(second, &end, 10);
  if (errno || end == second || *end) Fail(problem);
  if (width < 2 || height < 2 || width > LargestSide || height > LargestSide || width % 2 || height % 2) Fail(problem);
  video->width = static_cast<int>(width);
  video->height = static_cast<int>(height);
}

void ParseFrameList(const char* list, std::set<int64_t>* at) {
  std::string item;
  for (const char* p = list;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (item.empty()) Fail(std::string("--at wants frame numbers separated by commas, not '") + list + "'");
      at->insert(ParseCount("--at", item.c_str(), 0, LargestFrameCount));
      item.clear();
      if (*p == '\0') break;
    } else {
      item += *p;
    }
  }
}

bool KnownPreset(const std::string& name) {
  for (const char* preset : {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow"})
    if (name == preset) return true;
  return false;
}

void CheckOutput(const std::string& path, bool force) {
  const std::string problem = CheckOutputPath(path, force);
  if (!problem.empty()) Fail(problem);
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
  Options options;
  bool haveFrames = false, haveSeconds = false, videoOnly = false;
  double seconds = 0.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + " needs a value (see --help)");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      std::exit(ToolSuccess);
    } else if (arg == "--version") {
      std::puts("zem-capture " ZEM_VERSION);
      std::exit(ToolSuccess);
    } else if (arg == "--fps") {
      const std::string problem = ParseFrameRate(value(), &options.rate);
      if (!problem.empty()) Fail(problem);
    } else if (arg == "--frames") {
      options.frames = ParseCount("--frames", value(), 0, LargestFrameCount);
      haveFrames = true;
    } else if (arg == "--seconds") {
      const char* text = value();
      char* end = nullptr;
      seconds = std::strtod(text, &end);
      if (end == text || *end || !(seconds >= 0.0) || seconds > 1e6)
        Fail(std::string("--seconds wants a number of seconds from 0 to 1000000, not '") + text + "'");
      haveSeconds = true;
    } else if (arg == "-o" || arg == "--output") {
      options.videoPath = value();
      if (options.videoPath.empty()) Fail("-o needs a file name");
    } else if (arg == "--size") {
      ParseSize(value(), &options.video);
      videoOnly = true;
    } else if (arg == "--scale") {
      const std::string name = value();
      if (name == "bicubic") options.video.scaler = VideoScaler::Bicubic;
      else if (name == "lanczos") options.video.scaler = VideoScaler::Lanczos;
      else if (name == "nearest") options.video.scaler = VideoScaler::Nearest;
      else Fail("--scale wants bicubic, lanczos or nearest, not '" + name + "'");
      videoOnly = true;
    } else if (arg == "--crf") {
      options.video.crf = static_cast<int>(ParseCount("--crf", value(), 0, 51));
      videoOnly = true;
    } else if (arg == "--preset") {
      options.video.preset = value();
      if (!KnownPreset(options.video.preset))
        Fail("--preset wants ultrafast, superfast, veryfast, faster, fast, medium, slow, slower or veryslow, not '" +
             options.video.preset + "'");
      videoOnly = true;
    } else if (arg == "--sheet") {
      options.sheetPath = value();
      if (options.sheetPath.empty()) Fail("--sheet needs a file name");
    } else if (arg == "--png") {
      options.pngDir = value();
      if (options.pngDir.empty()) Fail("--png needs a directory");
    } else if (arg == "--every") {
      options.every = ParseCount("--every", value(), 1, LargestFrameCount);
    } else if (arg == "--at") {
      ParseFrameList(value(), &options.at);
    } else if (arg == "--timeline") {
      options.timeline = true;
    } else if (arg == "--wav") {
      options.wavPath = value();
      if (options.wavPath.empty()) Fail("--wav needs a file name");
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--force" || arg == "-f") {
      options.force = true;
    } else {
      Fail("unknown option '" + arg + "' (see --help)");
    }
  }

  if (haveFrames && haveSeconds) Fail("give --frames or --seconds, not both");
  if (haveSeconds) options.frames = FramesIn(options.rate, seconds);
  if (options.frames > LargestFrameCount) Fail("--seconds asks for more than " + std::to_string(LargestFrameCount) + " frames");
  if (!options.pngDir.empty() && !options.every && options.at.empty())
    Fail("--png needs --every K or --at F1,F2,...");
  if (options.pngDir.empty() && (options.every || !options.at.empty())) Fail("--every and --at need --png DIR");
  if (options.every && !options.at.empty()) Fail("give --every or --at, not both");
  if (!options.at.empty() && options.frames >= 0 && *options.at.rbegin() >= options.frames)
    Fail("--at " + std::to_string(*options.at.rbegin()) + " lies beyond the last frame, " +
         std::to_string(options.frames - 1));
  if (videoOnly && options.videoPath.empty()) Fail("--size, --scale, --crf and --preset need -o FILE");

  // Outputs: a known container, nothing overwritten without --force.
  if (!options.videoPath.empty()) {
    const std::string problem = VideoContainerProblem(options.videoPath);
    if (!problem.empty()) Fail(problem);
    CheckOutput(options.videoPath, options.force);
    options.video.path = options.videoPath;
    options.video.rate = options.rate;
  }
  if (!options.wavPath.empty()) {
    CheckOutput(options.wavPath, options.force);
    // A WAV's sizes are 32-bit: about 6.7 hours of sound.
    if (options.frames >= 0 && SoundFramesBefore(options.rate, options.frames) > WavCapacityFrames())
      Fail("--wav holds at most " + std::to_string(WavCapacityFrames() / 44100 / 3600) + " hours of sound");
  }
  if (!options.sheetPath.empty()) CheckOutput(options.sheetPath, options.force);
  if (!options.pngDir.empty()) {
    struct stat info;
    if (stat(options.pngDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      Fail("--png: '" + options.pngDir + "' is not a directory");
  }
  return options;
}
