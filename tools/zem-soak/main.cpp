// zem-soak: long runs of the show and the music, checked as they go.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/common/command_line.h"
#include "tools/common/tool_error.h"
#include "tools/zem-soak/soak.h"

namespace {

const char Usage[] =
    "usage: zem-soak [--show-hours H] [--render-minutes M] [--music-hours H] [--fps N]\n"
    "Runs the ZEM intro offscreen for a long time and checks it as it goes.\n"
    "\n"
    "  --show-hours H      H hours of show time, updates only: the page cycle keeps\n"
    "                      the cadence its timeline predicts, no piece position or\n"
    "                      timer becomes NaN or infinite, memory stays flat\n"
    "  --render-minutes M  M minutes of show time, updated and rendered: no GL\n"
    "                      error, memory flat after the second page cycle\n"
    "  --music-hours H     H hours of the intro's music through the stream: every\n"
    "                      loop after the first as loud as the second in each\n"
    "                      ten seconds, no NaN in the echo lines, no voice stuck\n"
    "                      on\n"
    "  --fps N             frames per second, as on a display at N Hz (default\n"
    "                      60); the show keeps 60 updates a second at any rate\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "Figures go to stdout; faults to stderr, and the exit status is 1.\n";

// The negated comparison !(value > 0.0) also rejects NaN, because every comparison with NaN is
// false. Infinity is caught by value > most. The limit appears in the message as a whole number,
// such as 1000.
double ParseAmount(const char* option, const std::string& text, double most) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (errno || end == text.c_str() || *end || !(value > 0.0) || value > most)
    Fail(std::string(option) + " wants a number above 0 and at most " + std::to_string(static_cast<int>(most)) +
         ", not '" + text + "'");
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  SetToolName("zem-soak");
  SoakOptions options;
  CommandLine line;
  line.usage = Usage;
  // The limits are 1000 hours of show, 6000 minutes of rendering, 1000 hours of music and 1000
  // frames per second. The --fps value is cut to an integer.
  line.options = {
      ValueOption({"--show-hours"}, [&](const std::string& v) { options.showHours = ParseAmount("--show-hours", v, 1000); }),
      ValueOption({"--render-minutes"},
                  [&](const std::string& v) { options.renderMinutes = ParseAmount("--render-minutes", v, 6000); }),
      ValueOption({"--music-hours"}, [&](const std::string& v) { options.musicHours = ParseAmount("--music-hours", v, 1000); }),
      ValueOption({"--fps"}, [&](const std::string& v) { options.fps = static_cast<int>(ParseAmount("--fps", v, 1000)); }),
  };
  ReadCommandLine(line, CommandWords(argc, argv));
  // Each run below starts only when its amount is above zero, so with all three at zero there is
  // nothing to do.
  if (options.showHours == 0 && options.renderMinutes == 0 && options.musicHours == 0)
    Fail("give --show-hours, --render-minutes or --music-hours (see --help)");
  // The runs go in a fixed order: show updates, then the rendered show, then the music. Because &=
  // does not short-circuit, every run that was asked for still runs after an earlier one fails.
  // Any failure clears held, and the exit status becomes 1.
  int held = 1;
  if (options.showHours > 0) held &= SoakShow(options, false);
  if (options.renderMinutes > 0) held &= SoakShow(options, true);
  if (options.musicHours > 0) held &= SoakMusic(options);
  return held ? ToolSuccess : ToolFailure;
}
