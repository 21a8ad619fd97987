// The option reader.
#include "tools/common/command_line.h"

#include "tools/common/standard_output.h"
#include "tools/common/tool_error.h"

#include <cstdio>
#include <cstdlib>

namespace {

// `pattern` with its "{}" replaced by `word`.
std::string Fill(const std::string& pattern, const std::string& word) {
  // Only the first "{}" is replaced: Fill("unknown option '{}'", "-x") gives "unknown option
  // '-x'". A pattern without "{}" comes back unchanged.
  const size_t at = pattern.find("{}");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + word + pattern.substr(at + 2);
}

// Searches every spelling of every option in table order, so a spelling listed twice goes to the
// earlier entry. Returns null when nothing matches.
const ToolOption* FindOption(const CommandLine& line, const std::string& word) {
  for (const ToolOption& option : line.options)
    for (const std::string& name : option.names)
      if (name == word) return &option;
  return nullptr;
}

}  // namespace

// Leaves `flag` empty, which is how ReadCommandLine tells a value option from a flag.
ToolOption ValueOption(std::vector<std::string> names, std::function<void(const std::string&)> take,
                       std::string missing) {
  ToolOption option;
  option.names = std::move(names);
  option.value = std::move(take);
  option.missing = std::move(missing);
  return option;
}

ToolOption FlagOption(std::vector<std::string> names, std::function<void()> given) {
  ToolOption option;
  option.names = std::move(names);
  option.flag = std::move(given);
  return option;
}

void ShowUsage(const char* usage) {
  PrintStandardOutput("%s", usage);
  std::exit(ToolSuccess);
}

void ShowVersion() {
  PrintStandardOutput("%s %s\n", ToolName(), ZEM_VERSION);
  std::exit(ToolSuccess);
}

// Skips argv[0], the program's name.
std::vector<std::string> CommandWords(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

void ReadCommandLine(const CommandLine& line, const std::vector<std::string>& words) {
  const size_t count = words.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string word = words[i];
    // These are checked before the table, so --help, -h and --version win over table options of
    // the same spelling, but only when usage is set.
    if (line.usage && (word == "--help" || word == "-h")) ShowUsage(line.usage);
    if (line.usage && word == "--version") ShowVersion();
    if (const ToolOption* option = FindOption(line, word)) {
      if (option->flag) {
        option->flag();
      } else {
        // An option given as the last word has no value. Fail ends the tool, so words[++i] is only
        // reached with a value present.
        if (i + 1 >= count) Fail(Fill(option->missing.empty() ? "{} needs a value (see --help)" : option->missing, word));
        // ++i consumes the value so the loop does not read it as an option: "-o out.bin" hands
        // "out.bin" to the callback.
        option->value(words[++i]);
      }
    } else if (line.operand && (word.size() < 2 || word[0] != '-')) {
      // Reached for words not starting with '-', and for a lone "-", which is shorter than two
      // characters.
      line.operand(word);
    } else {
      Fail(Fill(line.unknown, word));
    }
  }
}
