// zem-assets: builds the show's embedded data from its editable sources, and
// exports it in forms a person can look at.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/tool_error.h"
#include "tools/zem-assets/commands.h"

namespace {

// Printed in two ways: to standard error with a failure status when no word is given, and through
// ShowUsage for the help words below.
const char Usage[] =
    "usage: zem-assets build [--assets DIR] [--out DIR]\n"
    "       zem-assets export DIR\n"
    "       zem-assets tile [--seed N] [--shapes FILE]\n"
    "       zem-assets draw-logo FILE.png\n"
    "       zem-assets draw-font FILE.png [--font FILE.ttf] [--glyphs FILE]\n"
    "       zem-assets draw-icon DIR\n"
    "\n"
    "  build      read the sources under the assets folder (pictures, font,\n"
    "             glyph widths, page texts, piece outlines and layout) and\n"
    "             write the generated C++ data files into the output folder\n"
    "             (default: its generated/ subfolder)\n"
    "  export     write the embedded logo, font, pages and tiling as PNG, and\n"
    "             the layout as CSV, into DIR\n"
    "  tile       search a tiling of the stage from a seed and print it as CSV\n"
    "             (the form of assets/pieces/layout.csv)\n"
    "  draw-logo  paint the logo picture as an indexed PNG\n"
    "  draw-font  rasterise the font picture from a TrueType font as grey PNG\n"
    "             (default: DejaVu Sans Condensed Bold)\n"
    "  draw-icon  paint the application icon into DIR: zem-N.png at the icon\n"
    "             theme's sizes and a multi-size zem.ico\n"
    "  --version  print the version\n"
    "\n"
    "The assets folder defaults to the one in the source tree this tool was\n"
    "built from (for a released tool: ./assets, so run it from the top of a\n"
    "source tree).\n";

}  // namespace

int main(int argc, char** argv) {
  SetToolName("zem-assets");
  // The first word of this list is read as the command, and everything after it belongs to that
  // command.
  std::vector<std::string> args = CommandWords(argc, argv);
  // An empty command line is treated as a usage error, not a request for help, so the tool exits
  // with ToolFailure.
  if (args.empty()) {
    std::fputs(Usage, stderr);
    return ToolFailure;
  }
  // These checks run before the command word is removed; if ShowUsage or ShowVersion returned, the
  // word would fall through to the unknown-command failure at the end.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") ShowUsage(Usage);
  if (args[0] == "--version") ShowVersion();
  // The command is copied out because the erase below would leave a reference to args[0] pointing
  // at the next word.
  const std::string command = args[0];
  // Each Run function sees only its own options and operands, never the command word.
  args.erase(args.begin());
  if (command == "build") return RunBuild(args);
  if (command == "export") return RunExport(args);
  if (command == "tile") return RunTile(args);
  if (command == "draw-logo") return RunDrawLogo(args);
  if (command == "draw-font") return RunDrawFont(args);
  if (command == "draw-icon") return RunDrawIcon(args);
  // Any word not matched above ends here, and main has no return after Fail.
  Fail("unknown command '" + command + "' (try --help)");
}
