// The tools' one option reader: a table of options read in order, with
// --help and --version, and every refusal one line on stderr and exit status
// 1 (through Fail).
#pragma once

#include <functional>
#include <string>
#include <vector>

// One option and its spellings ("-o", "--output"). A value option takes the
// next word; a flag takes none.
struct ToolOption {
  std::vector<std::string> names;
  // Set for a value option: called with the value.
  std::function<void(const std::string&)> value;
  // Set for a flag: called when it is given.
  std::function<void()> flag;
  // The line when a value option is last: "{}" stands for the option as
  // given. Empty: "{} needs a value (see --help)".
  std::string missing;
};

// Table entries: a value option (with its own line for a missing value), and
// a flag.
ToolOption ValueOption(std::vector<std::string> names, std::function<void(const std::string&)> take,
                       std::string missing = "");
ToolOption FlagOption(std::vector<std::string> names, std::function<void()> given);

struct CommandLine {
  // Printed on stdout for --help or -h; --version prints "<tool> <version>".
  // Both end the tool with success. Null: neither is an option here (a
  // command whose tool read them already).
  const char* usage = nullptr;
  std::vector<ToolOption> options;
  // Called for each word that is not an option ("-" is not). Null: such
  // words are refused like unknown options.
  std::function<void(const std::string&)> operand;
  // The refusal of an unknown option; "{}" stands for it.
  std::string unknown = "unknown option '{}' (see --help)";
};

// Reads `words` in order, against `line`.
void ReadCommandLine(const CommandLine& line, const std::vector<std::string>& words);

// The words after the program's name.
std::vector<std::string> CommandWords(int argc, char** argv);

// Prints `usage` on stdout and ends the tool with success.
[[noreturn]] void ShowUsage(const char* usage);

// Prints "<tool> <version>" on stdout and ends the tool with success.
[[noreturn]] void ShowVersion();
