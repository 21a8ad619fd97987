// The tools' output writer: a file appears under its name only complete, an
// existing one is kept unless forced, and no temporary file is left behind.
// Runs in both builds: the Windows build renames by other rules.
#include "tools/common/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Folder(const char* name) {
  const fs::path folder = fs::path(testing::TempDir()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The names in `folder`, in order.
std::string Names(const std::string& folder) {
  std::string names;
  for (const auto& entry : fs::directory_iterator(folder)) names += entry.path().filename().string() + " ";
  return names;
}

TEST(OutputFile, WritesWholeFilesAndKeepsWhatIsThereUnlessForced) {
  struct Case {
    const char* name;
    const char* before;  // null: no file there
    bool force;
    const char* error;   // a part of the refusal; empty: written
    const char* after;
  };
  const Case cases[] = {
      {"new file", nullptr, false, "", "new"},
      {"new file, forced", nullptr, true, "", "new"},
      {"existing file", "old", false, "appeared meanwhile (use --force to overwrite)", "old"},
      {"existing file, forced", "old", true, "", "new"},
  };
  for (const Case& c : cases) {
    const std::string folder = Folder("zem_output_file");
    const std::string path = folder + "/out.bin";
    if (c.before) Put(path, c.before);
    const std::string error = WriteOutputFile(path, "new", 3, c.force);
    if (*c.error)
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    else
      EXPECT_EQ(error, "") << c.name;
    EXPECT_EQ(Contents(path), c.after) << c.name;
    EXPECT_EQ(Names(folder), "out.bin ") << c.name << ": something was left beside the output";
  }
}

TEST(OutputFile, ChecksAPathBeforeAnythingIsWritten) {
  const std::string folder = Folder("zem_output_check");
  Put(folder + "/there", "x");
  struct Case {
    std::string path;
    bool force;
    std::string expected;
  };
  const Case cases[] = {
      {folder + "/missing", false, ""},
      {folder + "/there", true, ""},
      {folder + "/there", false, folder + "/there exists (use --force to overwrite)"},
      {folder, true, folder + " is a directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOutputPath(c.path, c.force), c.expected) << c.path;
}

TEST(OutputFile, StreamsThroughItsTemporaryNameAndRewritesItsStart) {
  const std::string folder = Folder("zem_output_stream");
  const std::string path = folder + "/out.wav";
  OutputFile output;
  ASSERT_EQ(OpenOutput(path, &output), "");
  WriteOutput(&output, "....body", 8);
  // Until finished, only the temporary file exists, hidden and named after
  // the output.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Names(folder).rfind(".out.wav.partial-", 0), 0u) << Names(folder);
  RewindOutput(&output);
  WriteOutput(&output, "head", 4);
  ASSERT_EQ(FinishOutput(&output, false), "");
  EXPECT_EQ(Contents(path), "headbody");
  EXPECT_EQ(Names(folder), "out.wav ");
}

TEST(OutputFile, AMissingFolderIsOneClearLine) {
  const std::string path = Folder("zem_output_missing") + "/no/out.bin";
  const std::string error = WriteOutputFile(path, "x", 1, false);
  EXPECT_EQ(error.rfind("cannot write " + path + ": ", 0), 0u) << error;
}

}  // namespace
