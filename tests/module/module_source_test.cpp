// The compiler: a small source shows how each construct is encoded, and the
// module the program rebuilds at start is what it makes of the intro's
// source. (That the committed module is what it writes of the committed
// source is the ctest entry module_committed_matches.)

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/music/module_data.h"
#include "tools/zem-modc/modc.h"
#include "zem_song.h"

namespace {

// One sample, two waveforms, two frequency macros, two instruments, two
// patterns, two positions: small enough to find every byte by hand.
const char* Small = R"(
sample 0 click
  words 6
  repeat 2 1
  layer noise decay 0.001
waveform 1 sq
  words 2
  shape square
waveform 2 ramp
  words 1
  shape values -100 100
freqmacro 0 arp
  set sq -12 =A-2 vibrato 2 3 hold 4 bend -1 5 0 again: 7 change ramp 0 loop again
freqmacro 1 other
  set 2 0 jump arp
instrument 0 lead
  freq arp
  speed 2
  vibrato 1 2 3
  volume 10 top: 20 hold 3 slide -1 4
  loop top
instrument 1 plain
  freq 1
  volume 64 end
pattern 0 first
  00 C-0 00 porta+3
  01 --- ..
  02 C#6 01 porta-2
  03 --- .. porta-off
  04 ===
pattern 1 second
  00 A-1 01
song
  00 00 | 01:-4:-1 | 00 | 01:5
  01 01 | 00 | 01 | 00 speed 6
)";

TEST(ModuleSource, EncodesEachConstruct) {
  CompileResult r = CompileModuleSource(Small, "small.song");
  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<uint8_t>& b = r.bytes;
  // Header: channels, song length, patterns, samples, waveforms, macros.
  const int header[] = {4, 2, 2, 1, 2, 2, 2};
  for (int i = 0; i < 7; i++) EXPECT_EQ(b[4 + i], header[i]) << "header byte " << 4 + i;
  const int songTable = 11 + 12 + 2, patternArea = songTable + 13 * 2, freqArea = patternArea + 128,
            volumeArea = freqArea + 128, sampleData = volumeArea + 128;
  ASSERT_EQ(b.size(), (size_t)sampleData + 12 + 4 + 2 + 8);

  struct Expect {
    const char* what;
    int offset;
    std::vector<int> bytes;
  } cases[] = {
      {"sample entry: 6 words, repeat at byte 2 for 1 word", 11, {6, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}},
      {"waveform lengths", 23, {2, 1}},
      {"channel 1: pattern, note transpose, sound transpose", songTable + 6, {1, 0, 0xFC, 0, 0xFF, 0}},
      {"channel 3 note transposes", songTable + 18 + 2, {5, 0}},
      {"speed column", songTable + 24, {0, 6}},
      {"notes 0 and 73 carry bit 7; === ends the pattern", patternArea, {0x80, 0, 0xC9, 0, 0x49, 0}},
      {"info: portamento on, its speed in the next row, off", patternArea + 64, {0x80, 3, 0x81, 0x40 | 34, 0}},
      {"frequency macro 0",
       freqArea,
       {0xE2, 1, 0x74, 0xA1, 0xE3, 2, 3, 0xE8, 4, 0xEA, 0xFF, 5, 0, 7, 0xE4, 2, 0, 0xE0, 13, 0}},
      {"frequency macro 1 jumps by name", freqArea + 64, {0xE2, 2, 0, 0xE7, 0}},
      {"instrument 0: header, volumes, hold, slide, loop to offset 6",
       volumeArea,
       {2, 0, 1, 2, 3, 10, 20, 0xE8, 3, 0xEA, 0xFF, 4, 0xE0, 6}},
      {"instrument 1", volumeArea + 64, {1, 1, 0, 0, 0, 64, 0xE1}},
      {"sample data begins with a word of zeros", sampleData, {0, 0}},
      {"waveforms: square, then explicit values", sampleData + 12, {127, 127, 0x81, 0x81, 0x9C, 100}},
      {"default macro block", sampleData + 18, {1, 0, 0, 0, 0, 0, 0, 0xE1}},
  };
  for (const Expect& e : cases)
    for (size_t i = 0; i < e.bytes.size(); i++)
      EXPECT_EQ(b[e.offset + i], e.bytes[i]) << e.what << ", byte " << i;
}

TEST(ModuleSource, SameSourceSameBytesAndCppText) {
  CompileResult a = CompileModuleSource(Small, "x/small.song");
  CompileResult b = CompileModuleSource(Small, "y/small.song");
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_EQ(a.bytes, b.bytes);
  std::string cpp = ModuleAsCpp(a, "x/small.song");
  EXPECT_EQ(cpp, ModuleAsCpp(b, "y/small.song"));
  EXPECT_NE(cpp.find("unsigned char ZemModule[" + std::to_string(a.bytes.size()) + "];"), std::string::npos);
  EXPECT_NE(cpp.find("const unsigned char ZemModuleStored[" + std::to_string(a.bytes.size()) + "]"), std::string::npos);
  EXPECT_NE(cpp.find("const unsigned ZemModuleSize = sizeof ZemModule;"), std::string::npos);
}

// The samples made from their recipes at start, with this build's arithmetic,
// and everything else undone from the stored form, give the very bytes the
// compiler makes of the source here.
TEST(ModuleSource, BuiltAtStartIsWhatTheCompilerMakes) {
  const CompileResult compiled = CompileModuleSource(ZemSongText, "zem.song");
  ASSERT_TRUE(compiled.ok) << compiled.error;
  UnpackZemModule();
  ASSERT_EQ(compiled.bytes.size(), size_t(ZemModuleSize));
  ASSERT_EQ(compiled.recipes.size(), size_t(ZemModuleSampleCount));
  for (unsigned i = 0; i < ZemModuleSampleCount; ++i) {
    const SynthesisedSpan& span = ZemModuleSamples[i];
    EXPECT_EQ(std::memcmp(ZemModule + span.offset, compiled.bytes.data() + span.offset, 2 * span.recipe.words), 0)
        << "sample " << i << " is not what the compiler synthesises";
  }
  size_t differing = 0, first = 0;
  for (size_t i = ZemModuleSize; i-- > 0;)
    if (ZemModule[i] != compiled.bytes[i]) ++differing, first = i;
  EXPECT_EQ(differing, 0u) << "first differing byte at " << first;
}

}  // namespace
