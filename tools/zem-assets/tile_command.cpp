// zem-assets tile: a seeded search for the stage's tiling.
#include <cstdio>
#include <cstdlib>

#include "tools/zem-assets/commands.h"
#include "tools/zem-assets/shapes.h"
#include "tools/zem-assets/tiling.h"
#include "tools/common/standard_output.h"
#include "tools/common/tool_error.h"

// Progress goes through ToolMessage, while the layout CSV alone goes to standard output, so the
// output can be redirected straight into a layout file.
int RunTile(const std::vector<std::string>& arguments) {
  std::string seedText = "1";
  std::string shapesPath = DefaultAssetsDir() + "/pieces/shapes.txt";
  RejectExtraArguments(ReadCommandArguments(arguments, {ValueOption({"--seed"}, [&](const std::string& v) { seedText = v; }),
                                                           ValueOption({"--shapes"}, [&](const std::string& v) { shapesPath = v; })}));
  // strtoull leaves end at the terminator for an empty string, so empty text needs its own test;
  // any trailing non-digit fails through *end.
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(seedText.c_str(), &end, 10);
  if (seedText.empty() || *end != '\0') Fail("--seed wants a whole number, got '" + seedText + "'");

  const std::vector<ShapeOutline> shapes = ReadShapeOutlines(shapesPath);
  const std::vector<Placement> layout = SearchTiling(shapes, seed, ToolMessage);
  // The comment records the seed text because ToolRandom is integer only, so the same seed and
  // shapes file rebuild the same layout.
  const std::string csv = FormatLayoutCsv(layout, "made by zem-assets tile --seed " + seedText);
  WriteStandardOutput(csv.data(), csv.size());
  return ToolSuccess;
}
