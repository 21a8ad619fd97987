// zem-music render: plays a module through the intro's player on the virtual
// sound device and writes what the stream produces as a WAV file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "music/module_format.h"
#include "music/music.h"
#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"
#include "tools/common/wav.h"
#include "tools/zem-music/tool.h"

namespace {

constexpr double MaxSeconds = 3600.0;
// 10 ms of frames per pass, as the live thread fills when on time.
constexpr uint32_t PassBytes = 441 * SoundFrameBytes;

struct RenderOptions {
  std::string module;  // empty: the intro's own
  std::string output;
  double seconds = 60.0;
  bool quiet = false;
  bool force = false;
};

std::string ParseOptions(int argc, char** argv, RenderOptions& o) {
  bool haveOutput = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" || arg == "--output") {
      if (++i >= argc) return "-o needs a file name";
      o.output = argv[i];
      haveOutput = true;
    } else if (arg == "--seconds") {
      if (++i >= argc) return "--seconds needs a number";
      char* end = nullptr;
      errno = 0;
      o.seconds = std::strtod(argv[i], &end);
      if (errno || end == argv[i] || *end || !std::isfinite(o.seconds) || o.seconds <= 0 ||
          o.seconds > MaxSeconds)
        return std::string("--seconds wants a number above 0 and at most 3600, not '") + argv[i] + "'";
    } else if (arg == "-q" || arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--force" || arg == "-f") {
      o.force = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option '" + arg + "' (try --help)";
    } else if (o.module.empty()) {
      o.module = arg;
    } else {
      return "more than one MODULE given";
    }
  }
  if (!haveOutput || o.output.empty()) return "render needs -o OUT.wav (or -o - for stdout)";
  return "";
}

}  // namespace

int RunRender(int argc, char** argv) {
  RenderOptions o;
  const std::string error = ParseOptions(argc, argv, o);
  if (!error.empty()) Fail(error);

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
    const std::string readError = ReadModuleFile(o.module, file);
    if (!readError.empty()) Fail(readError);
    bytes = file.data();
    size = file.size();
  }
  ModuleImage image;
  if (const char* problem = CheckModule(bytes, static_cast<int64_t>(size), &image))
    Fail(name + ": " + problem);

  const bool toStdout = o.output == "-";
  std::error_code ec;
  if (!toStdout && !o.force && std::filesystem::exists(o.output, ec))
    Fail(o.output + " exists (use --force to overwrite)");

  if (!LoadModuleBytes(bytes, size, nullptr)) Fail(name + ": the player refused it");
  StartMusic();

  std::FILE* out = stdout;
  if (toStdout) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
  } else {
    out = std::fopen(o.output.c_str(), "wb");
    if (!out) Fail("cannot create " + o.output + ": " + std::strerror(errno));
  }

  const uint64_t frames = static_cast<uint64_t>(std::llround(o.seconds * SoundSampleRate));
  const uint32_t dataBytes = static_cast<uint32_t>(frames * SoundFrameBytes);
  uint8_t header[WavHeaderBytes];
  MakeWavHeader(header, dataBytes);
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;

  const bool progress = !o.quiet && isatty(fileno(stderr));
  uint8_t chunk[PassBytes];
  uint32_t done = 0;
  uint32_t lastReport = 0;
  while (ok && done < dataBytes) {
    const uint32_t bytesNow = dataBytes - done < PassBytes ? dataBytes - done : PassBytes;
    VirtualSoundPlay(bytesNow, AudioPass, chunk);
    ok = std::fwrite(chunk, 1, bytesNow, out) == bytesNow;
    done += bytesNow;
    if (progress && (done - lastReport >= SoundSampleRate * SoundFrameBytes || done == dataBytes)) {
      lastReport = done;
      std::fprintf(stderr, "\rrendering %.1f / %.1f s", done / double(SoundSampleRate * SoundFrameBytes),
                   dataBytes / double(SoundSampleRate * SoundFrameBytes));
    }
  }
  if (progress) std::fputc('\n', stderr);
  if (std::fflush(out) != 0) ok = false;
  if (!toStdout && std::fclose(out) != 0) ok = false;
  StopAudioStream();
  if (!ok) {
    if (!toStdout) std::remove(o.output.c_str());
    Fail("cannot write " + (toStdout ? std::string("to stdout") : o.output));
  }
  return ToolSuccess;
}
