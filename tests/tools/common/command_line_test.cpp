// The tools' option reader: options, flags and other words in order, and
// each refusal one line and exit status 1.
#include "tools/common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Read {
  std::string output, seconds;
  bool quiet = false;
  std::vector<std::string> operands;
};

// A reader like the tools': "-o"/"--output" and "--seconds" take values,
// "-q" is a flag; with `operands`, other words are collected.
CommandLine Line(Read& read, bool operands, const char* usage = nullptr) {
  CommandLine line;
  line.usage = usage;
  line.options = {
      ValueOption({"-o", "--output"}, [&read](const std::string& v) { read.output = v; }),
      ValueOption({"--seconds"}, [&read](const std::string& v) { read.seconds = v; }, "'{}' needs a number"),
      FlagOption({"-q"}, [&read] { read.quiet = true; }),
  };
  if (operands) line.operand = [&read](const std::string& word) { read.operands.push_back(word); };
  return line;
}

TEST(CommandLine, ReadsOptionsFlagsAndOtherWordsInOrder) {
  Read read;
  ReadCommandLine(Line(read, true), {"song", "--output", "-q", "-q", "-", "--seconds", "2", "-o", "last"});
  // A value is taken whatever it looks like; the later of two wins.
  EXPECT_EQ(read.output, "last");
  EXPECT_EQ(read.seconds, "2");
  EXPECT_TRUE(read.quiet);
  EXPECT_EQ(read.operands, (std::vector<std::string>{"song", "-"}));
}

#ifndef _WIN32
// Death tests fork: the Linux build only.
TEST(CommandLine, RefusesWithOneLineAndStatusOne) {
  struct Case {
    std::vector<std::string> words;
    bool operands;
    const char* line;
  };
  const Case cases[] = {
      {{"--output"}, false, "^zem: --output needs a value \\(see --help\\)\n$"},
      {{"-q", "--seconds"}, false, "^zem: '--seconds' needs a number\n$"},
      {{"song"}, false, "^zem: unknown option 'song' \\(see --help\\)\n$"},
      {{"song", "--loud"}, true, "^zem: unknown option '--loud' \\(see --help\\)\n$"},
      {{"--help"}, true, "^zem: unknown option '--help' \\(see --help\\)\n$"},
  };
  for (const Case& c : cases) {
    Read read;
    EXPECT_EXIT(ReadCommandLine(Line(read, c.operands), c.words), testing::ExitedWithCode(1), c.line) << c.words[0];
  }
}

TEST(CommandLine, HelpAndVersionEndTheToolWithSuccess) {
  Read read;
  EXPECT_EXIT(ReadCommandLine(Line(read, false, "usage: zem\n"), {"-q", "--help", "--bogus"}),
              testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ReadCommandLine(Line(read, false, "usage: zem\n"), {"--version"}), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
