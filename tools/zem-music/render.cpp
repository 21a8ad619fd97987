// zem-music render: plays a module through the intro's player on the virtual
// sound device and writes what the stream produces as a WAV file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// The terminal check for progress uses the POSIX names, which map to the Windows runtime's
// versions here.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "music/module_format.h"
#include "music/music.h"
#include "music/stream.h"
#include "platform/sound_device.h"
#include "tools/common/command_line.h"
#include "tools/common/output_file.h"
#include "tools/common/play_sound.h"
#include "tools/common/standard_output.h"
#include "tools/common/wav.h"
#include "tools/zem-music/tool.h"

namespace {

constexpr double MaxSeconds = 3600.0;
// 10 ms of frames per pass, as the live thread fills when on time.
constexpr uint32_t PassFrames = 441;

struct RenderOptions {
  std::string module;  // empty: the intro's own
  std::string output;
  double seconds = 60.0;
  bool quiet = false;
  bool force = false;
};

// haveOutput tells a missing -o apart from "-o" given an empty name. Both are refused once the
// whole command line has been read.
RenderOptions ReadRenderOptions(const std::vector<std::string>& args) {
  RenderOptions o;
  bool haveOutput = false;
  CommandLine line;
  line.options = {
      ValueOption({"-o", "--output"},
                  [&](const std::string& v) {
                    o.output = v;
                    haveOutput = true;
                  },
                  "-o needs a file name"),
      ValueOption({"--seconds"},
                  [&](const std::string& v) {
                    char* end = nullptr;
                    errno = 0;
                    o.seconds = std::strtod(v.c_str(), &end);
                    // Each test rejects a different case: errno for out-of-range values, end at
                    // the start for no digits, *end for trailing text such as "90s", and isfinite
                    // for "inf" and "nan". The range check turns away 0 and anything above 3600.
                    if (errno || end == v.c_str() || *end || !std::isfinite(o.seconds) || o.seconds <= 0 ||
                        o.seconds > MaxSeconds)
                      Fail("--seconds wants a number above 0 and at most 3600, not '" + v + "'");
                  },
                  "--seconds needs a number"),
      FlagOption({"-q", "--quiet"}, [&] { o.quiet = true; }),
      FlagOption({"--force", "-f"}, [&] { o.force = true; }),
  };
  // The only word that is not an option is the module path, and a second one fails.
  line.operand = [&](const std::string& word) {
    if (!o.module.empty()) Fail("more than one MODULE given");
    o.module = word;
  };
  line.unknown = "unknown option '{}' (try --help)";
  ReadCommandLine(line, args);
  if (!haveOutput || o.output.empty()) Fail("render needs -o OUT.wav (or -o - for stdout)");
  return o;
}

}  // namespace

// The order is: options, the module checked, the output path checked, the module loaded into the
// player, music started, output opened, WAV header written, passes rendered, stream stopped,
// output finished.
int RunRender(const std::vector<std::string>& args) {
  const RenderOptions o = ReadRenderOptions(args);

  // The module, checked before anything is written.
  std::vector<uint8_t> file;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  std::string name = o.module;
  if (o.module.empty()) {
    if (!EmbeddedModule(&bytes, &size))
      Fail("this build carries no module of its own; give a MODULE file");
    name = "the intro's module";
  } else {
    // file holds the bytes for the whole render, and bytes points into it.
    file = ReadModuleFile(o.module);
    bytes = file.data();
    size = file.size();
  }
  ModuleImage image;
  if (const char* problem = CheckModule(bytes, static_cast<int64_t>(size), &image))
    Fail(name + ": " + problem);

  const bool toStdout = o.output == "-";
  if (!toStdout) {
    const std::string problem = CheckOutputPath(o.output, o.force);
    if (!problem.empty()) Fail(problem);
  }

  if (!LoadModuleBytes(bytes, size, nullptr)) Fail(name + ": the player refused it");
  StartMusic();

  // A file goes through its temporary name; stdout is written as it comes,
  // and a failed write there ends the tool at once.
  OutputFile out;
  if (toStdout) {
#ifdef _WIN32
    // On Windows, stdout is switched to binary so that sample bytes that look like line ends are
    // not translated.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
  } else {
    const std::string error = OpenOutput(o.output, &out);
    if (!error.empty()) Fail(error);
  }
  const auto write = [&](const void* bytes, size_t size) {
    if (toStdout)
      WriteStandardOutput(bytes, size);
    else
      WriteOutput(&out, bytes, size);
  };

  // The length is rounded to whole frames: 60 s gives 2,646,000 frames. The 3600 s cap keeps the
  // data size, at four bytes per 16-bit stereo frame, within the header's 32-bit field.
  const uint64_t frames = static_cast<uint64_t>(std::llround(o.seconds * SoundSampleRate));
  uint8_t header[WavHeaderBytes];
  MakeWavHeader(header, static_cast<uint32_t>(frames * SoundFrameBytes));
  // The header already holds the final data size, so stdout can be streamed without seeking back
  // to patch it.
  write(header, sizeof header);

  const bool progress = !o.quiet && isatty(fileno(stderr));
  int16_t chunk[PassFrames * 2];
  uint64_t done = 0;
  uint64_t lastReport = 0;
  // A write error recorded on the output file stops the rendering early.
  while (!out.error && done < frames) {
    // The last pass can be short: 0.005 s rounds to 221 frames, all of them rendered in a single
    // pass.
    const uint32_t framesNow = static_cast<uint32_t>(frames - done < PassFrames ? frames - done : PassFrames);
    PlayVirtualSound(chunk, framesNow);
    write(chunk, static_cast<size_t>(framesNow) * SoundFrameBytes);
    done += framesNow;
    // Progress is redrawn once per second of rendered sound and once more at the last frame.
    if (progress && (done - lastReport >= SoundSampleRate || done == frames)) {
      lastReport = done;
      std::fprintf(stderr, "\rrendering %.1f / %.1f s", done / double(SoundSampleRate), frames / double(SoundSampleRate));
    }
  }
  if (progress) std::fputc('\n', stderr);
  StopAudioStream();
  if (!toStdout) {
    // With --force, the finished file may replace an existing OUT.wav, and any problem found here
    // still fails the tool.
    const std::string error = FinishOutput(&out, o.force);
    if (!error.empty()) Fail(error);
  }
  return ToolSuccess;
}
