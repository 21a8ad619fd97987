// zem-capture's options: reading, checking and the help text.
#include "tools/zem-capture/options.h"

#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_error.h"
#include "tools/zem-capture/wav_output.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Help text handed to the command-line reader. The ranges it names are the ones the parsers below
// enforce: --fps 1 to 1000 in ParseFrameRate, --crf 0 to 51, --size even and at most LargestSide.
const char Usage[] =
    "usage: zem-capture [options]\n"
    "Runs the ZEM intro offscreen at a fixed frame rate and records it.\n"
    "\n"
    "Length (default: one whole pass of the show, from the question answered\n"
    "through the third page's shatter back to the logo over the first page):\n"
    "  --frames N        number of frames to run\n"
    "  --seconds S       show time to run, rounded to whole frames\n"
    "  --fps RATE        frames per second: 60 (default), 50, 144, 60000/1001...;\n"
    "                    records what a display at RATE Hz shows. The show moves\n"
    "                    in 60 updates a second at any rate: at 30 every other\n"
    "                    update is shown, at rates that do not divide 60 the\n"
    "                    frames are drawn between updates; below 4 the show\n"
    "                    loses time, as it does over a stall\n"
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
    "                    logo-shatter page=P tint=T; an event's frame is the first\n"
    "                    at or after its update\n"
    "  --stats           print on stderr, at the end, the median and 99th percentile\n"
    "                    of the frame times over the first page cycle (give at\n"
    "                    least --seconds 40 at 60 fps), the time from start to the\n"
    "                    first frame, the same over every frame and each phase\n"
    "                    with the ten slowest frames, and where the time went per\n"
    "                    frame\n"
    "  --force           overwrite existing output files\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "\n"
    "The same command always gives the same frames, sound and timeline. Ctrl-C\n"
    "stops early: what was captured so far is finished and kept, and the exit\n"
    "status is 130.\n";


// The largest picture side: 8K, far beyond any screen the stage is shown on.
constexpr long LargestSide = 7680;
// Upper bound for --frames, --every, each --at frame and the count derived from --seconds. With
// the largest rate term of 1000000 it keeps frame x 44100 x denominator near 4.41e18, inside
// signed 64 bits.
constexpr long LargestFrameCount = 100000000;

// Needs the whole text to be one base-10 number. Empty text, trailing characters ("12x"), overflow
// (errno set) and values outside [low, high] fail, naming the option and range;
// ParseCount("--crf", "52", 0, 51) fails.
long ParseCount(const char* option, const char* text, long low, long high) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno || end == text || *end || value < low || value > high)
    Fail(std::string(option) + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not '" + text + "'");
  return value;
}

// Reads WIDTH, then one 'x' or 'X' directly after it, then HEIGHT running to the end of the text.
// "1280x720" gives 1280 by 720; "1280x" fails on the empty height and "801x600" on the odd width.
void ParseSize(const char* text, VideoSettings* video) {
  const std::string problem = std::string("--size wants WIDTHxHEIGHT, both even and from 2 to ") +
                              std::to_string(LargestSide) + ", not '" + text + "'";
  char* end = nullptr;
  errno = 0;
  const long width = std::strtol(text, &end, 10);
  if (errno || end == text || (*end != 'x' && *end != 'X')) Fail(problem);
  // Skips the separator so the height parse starts on its first digit.
  const char* second = end + 1;
  const long height = std::strtol(second, &end, 10);
  if (errno || end == second || *end) Fail(problem);
  // Range and evenness are checked only after both sides parse, so every bad size gets the same
  // message.
  if (width < 2 || height < 2 || width > LargestSide || height > LargestSide || width % 2 || height % 2) Fail(problem);
  video->width = static_cast<int>(width);
  video->height = static_cast<int>(height);
}

// Splits on commas and parses each item from 0 to LargestFrameCount into the set, so "5,3,5" adds
// {3, 5}. An empty item, as in "10,,20" or a trailing "10,", fails.
void ParseFrameList(const char* list, std::set<int64_t>* at) {
  std::string item;
  // The loop also visits the terminating '\0', so the last item goes through the same branch as
  // the others.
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

// Exact, case-sensitive match against the nine preset names the help lists.
bool KnownPreset(const std::string& name) {
  for (const char* preset : {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow"})
    if (name == preset) return true;
  return false;
}

// Turns the reason CheckOutputPath gives, if any, into a failure.
void CheckOutput(const std::string& path, bool force) {
  const std::string problem = CheckOutputPath(path, force);
  if (!problem.empty()) Fail(problem);
}

// The options that write a file: the value must name one.
ToolOption FileOption(std::vector<std::string> names, std::string* path, const char* missing) {
  // Stores the value first, then fails with `missing` when it is empty, as with -o "".
  return ValueOption(std::move(names), [path, missing](const std::string& v) {
    *path = v;
    if (path->empty()) Fail(missing);
  });
}

}  // namespace

// The callbacks only record values. The rules between options run after the whole line is read, so
// option order does not matter: "--seconds 2 --fps 50" gives 100 frames. A repeated --at adds to
// the set; other repeated options keep the last value.
Options ParseOptions(int argc, char** argv) {
  Options options;
  // frames defaults to -1 either way, so these flags record which length option appeared.
  // videoOnly notes any video-tuning option, so it can be refused without -o.
  bool haveFrames = false, haveSeconds = false, videoOnly = false;
  double seconds = 0.0;
  CommandLine line;
  line.usage = Usage;
  line.options = {
      ValueOption({"--fps"},
       [&](const std::string& v) {
         // options.rate changes only when the text parses.
         const std::string problem = ParseFrameRate(v.c_str(), &options.rate);
         if (!problem.empty()) Fail(problem);
       }),
      ValueOption({"--frames"},
       [&](const std::string& v) {
         options.frames = ParseCount("--frames", v.c_str(), 0, LargestFrameCount);
         haveFrames = true;
       }),
      ValueOption({"--seconds"},
       [&](const std::string& v) {
         char* end = nullptr;
         // !(seconds >= 0.0) also rejects NaN, since every comparison with NaN is false; "inf"
         // fails the 1e6 bound.
         seconds = std::strtod(v.c_str(), &end);
         if (end == v.c_str() || *end || !(seconds >= 0.0) || seconds > 1e6)
           Fail("--seconds wants a number of seconds from 0 to 1000000, not '" + v + "'");
         haveSeconds = true;
       }),
      FileOption({"-o", "--output"}, &options.videoPath, "-o needs a file name"),
      ValueOption({"--size"},
       [&](const std::string& v) {
         ParseSize(v.c_str(), &options.video);
         videoOnly = true;
       }),
      ValueOption({"--scale"},
       [&](const std::string& name) {
         if (name == "bicubic") options.video.scaler = VideoScaler::Bicubic;
         else if (name == "lanczos") options.video.scaler = VideoScaler::Lanczos;
         else if (name == "nearest") options.video.scaler = VideoScaler::Nearest;
         else Fail("--scale wants bicubic, lanczos or nearest, not '" + name + "'");
         videoOnly = true;
       }),
      ValueOption({"--crf"},
       [&](const std::string& v) {
         options.video.crf = static_cast<int>(ParseCount("--crf", v.c_str(), 0, 51));
         videoOnly = true;
       }),
      ValueOption({"--preset"},
       [&](const std::string& v) {
         options.video.preset = v;
         if (!KnownPreset(v))
           Fail("--preset wants ultrafast, superfast, veryfast, faster, fast, medium, slow, slower or veryslow, not '" +
                v + "'");
         videoOnly = true;
       }),
      FileOption({"--sheet"}, &options.sheetPath, "--sheet needs a file name"),
      FileOption({"--png"}, &options.pngDir, "--png needs a directory"),
      ValueOption({"--every"}, [&](const std::string& v) { options.every = ParseCount("--every", v.c_str(), 1, LargestFrameCount); }),
      ValueOption({"--at"}, [&](const std::string& v) { ParseFrameList(v.c_str(), &options.at); }),
      FlagOption({"--timeline"}, [&] { options.timeline = true; }),
      FileOption({"--wav"}, &options.wavPath, "--wav needs a file name"),
      FlagOption({"--stats"}, [&] { options.stats = true; }),
      FlagOption({"--force", "-f"}, [&] { options.force = true; }),
  };
  ReadCommandLine(line, CommandWords(argc, argv));

  if (haveFrames && haveSeconds) Fail("give --frames or --seconds, not both");
  // Uses the final rate and rounds to the nearest frame: 2.5 s at 60000/1001 is 149.85, so 150
  // frames.
  if (haveSeconds) options.frames = FramesIn(options.rate, seconds);
  // Catches lengths that only --seconds can reach: 1000000 s at 1000 fps is 1e9 frames.
  if (options.frames > LargestFrameCount) Fail("--seconds asks for more than " + std::to_string(LargestFrameCount) + " frames");
  // --png needs exactly one of --every and --at, and those two need --png; the next three lines
  // check the rest.
  if (!options.pngDir.empty() && !options.every && options.at.empty())
    Fail("--png needs --every K or --at F1,F2,...");
  if (options.pngDir.empty() && (options.every || !options.at.empty())) Fail("--every and --at need --png DIR");
  if (options.every && !options.at.empty()) Fail("give --every or --at, not both");
  if (videoOnly && options.videoPath.empty()) Fail("--size, --scale, --crf and --preset need -o FILE");

  // Outputs: a known container, nothing overwritten without --force. What
  // depends on the length (the last --at frame, the WAV's size) is checked
  // once the length is known (CheckLength).
  if (!options.videoPath.empty()) {
    // The container named by the extension is checked before whether the file exists.
    const std::string problem = VideoContainerProblem(options.videoPath);
    if (!problem.empty()) Fail(problem);
    CheckOutput(options.videoPath, options.force);
    // The video settings get the path and rate only when a video is written.
    options.video.path = options.videoPath;
    options.video.rate = options.rate;
  }
  if (!options.wavPath.empty()) CheckOutput(options.wavPath, options.force);
  if (!options.sheetPath.empty()) CheckOutput(options.sheetPath, options.force);
  // The directory must already exist; stat follows symbolic links, so a link to a directory
  // passes. Single frame files are checked once the length is known.
  if (!options.pngDir.empty()) {
    struct stat info;
    if (stat(options.pngDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      Fail("--png: '" + options.pngDir + "' is not a directory");
  }
  return options;
}

// `frames` is the capture's real length, which also covers the whole-pass default of -1.
void CheckLength(const Options& options, int64_t frames) {
  // rbegin is the largest --at frame: with 100 frames the last is 99, so --at 100 fails. The WAV
  // check compares the total sound frames with the file's capacity and reports it in whole hours.
  if (!options.at.empty() && *options.at.rbegin() >= frames)
    Fail("--at " + std::to_string(*options.at.rbegin()) + " lies beyond the last frame, " +
         std::to_string(frames - 1));
  // A WAV's sizes are 32-bit: about 6.7 hours of sound.
  if (!options.wavPath.empty() && SoundFramesBefore(options.rate, frames) > WavCapacityFrames())
    Fail("--wav holds at most " + std::to_string(WavCapacityFrames() / 44100 / 3600) + " hours of sound");
}
