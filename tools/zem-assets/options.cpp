// Argument helpers shared by the commands.
#include "tools/zem-assets/commands.h"

#include "tools/common/tool_error.h"

// ZEM_SOURCE_DIR is joined to "/assets" as adjacent string literals at compile time, so the
// default names a folder in the build's source tree.
std::string DefaultAssetsDir() { return ZEM_SOURCE_DIR "/assets"; }

std::vector<std::string> ReadCommandArguments(const std::vector<std::string>& args,
                                              std::vector<ToolOption> options) {
  std::vector<std::string> operands;
  CommandLine line;
  // Each option gets the same missing-value message, which overwrites any message the caller set.
  for (ToolOption& option : options) option.missing = "{} needs a value";
  line.options = std::move(options);
  // Words that are not options are kept in the order given and returned to the caller.
  line.operand = [&](const std::string& word) { operands.push_back(word); };
  line.unknown = "unexpected argument '{}' (try --help)";
  ReadCommandLine(line, args);
  return operands;
}

// For commands that take no operands: only the first leftover word is named.
void RejectExtraArguments(const std::vector<std::string>& args) {
  if (!args.empty()) Fail("unexpected argument '" + args[0] + "' (try --help)");
}
