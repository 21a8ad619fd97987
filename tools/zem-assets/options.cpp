// Argument helpers shared by the commands.
#include <algorithm>

#include "tools/zem-assets/commands.h"
#include "tools/common/tool_error.h"

std::string DefaultAssetsDir() { return ZEM_SOURCE_DIR "/assets"; }

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  const auto found = std::find(args.begin(), args.end(), name);
  if (found == args.end()) return false;
  if (found + 1 == args.end()) Fail(name + " needs a value");
  value = *(found + 1);
  args.erase(found, found + 2);
  return true;
}

void RejectExtraArguments(const std::vector<std::string>& args) {
  if (!args.empty()) Fail("unexpected argument '" + args[0] + "' (try --help)");
}
