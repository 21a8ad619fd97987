// The module parser: layout of a module shaped like the intro's, and the
// modules it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "music/module_format.h"
#include "tests/music/fixture.h"

namespace {

TEST(ModuleFormat, LaysOutAModuleOfTheIntrosShape) {
  const std::vector<uint8_t> bytes = EmbeddedShapeFixture().Build();
  ASSERT_EQ(bytes.size(), 19290u);
  ClearModule();
  ASSERT_EQ(ParseModule(bytes.data(), static_cast<int32_t>(bytes.size())), 1);

  EXPECT_EQ(Module.channelCount, 4);
  EXPECT_EQ(Module.songLength, 76);
  EXPECT_EQ(Module.patternCount, 25);
  EXPECT_EQ(Module.sampleCount, 4);
  EXPECT_EQ(Module.waveformCount, 23);
  EXPECT_EQ(Module.freqMacroCount, 15);
  EXPECT_EQ(Module.volumeMacroCount, 20);
  EXPECT_EQ(Module.songTable, 82);
  EXPECT_EQ(Module.speedColumn, 994);
  EXPECT_EQ(Module.patternArea, 1070);
  EXPECT_EQ(Module.freqMacroArea, 2670);
  EXPECT_EQ(Module.volumeMacroArea, 3630);
  EXPECT_EQ(Module.sampleData, 4910);
  EXPECT_EQ(Module.defaultMacro, 19282);

  struct Slot {
    int index, start, length, repeatStart, repeatLength;
  };
  const Slot expected[] = {
      {0, 4910, 1096, 0, 1},  {1, 7102, 1178, 0, 1},   {2, 9458, 1500, 0, 1},
      {3, 12458, 3100, 0, 1}, {4, 18658, 16, 0, 16},   {26, 19266, 8, 0, 8},
  };
  for (const Slot& s : expected) {
    SCOPED_TRACE(s.index);
    EXPECT_EQ(SampleSlots[s.index].start - bytes.data(), s.start);
    EXPECT_EQ(SampleSlots[s.index].length, s.length);
    EXPECT_EQ(SampleSlots[s.index].repeatStart, s.repeatStart);
    EXPECT_EQ(SampleSlots[s.index].repeatLength, s.repeatLength);
  }
  // The last waveform ends where the default macro block begins.
  EXPECT_EQ(SampleSlots[26].start + 2 * SampleSlots[26].length - bytes.data(), Module.defaultMacro);
  // Every waveform loops over its whole length.
  for (int slot = 4; slot < 27; ++slot) {
    EXPECT_EQ(SampleSlots[slot].repeatStart, 0);
    EXPECT_EQ(SampleSlots[slot].repeatLength, SampleSlots[slot].length);
  }
  EXPECT_EQ(SampleSlots[27].start, nullptr);
}

TEST(ModuleFormat, IgnoresBytesTwoAndThreeOfASampleEntry) {
  Fixture f = MinimalFixture();
  FixtureSample s;
  s.data = std::vector<int8_t>(20, 5);
  s.repeatStart = 4;
  s.repeatLength = 3;
  f.samples.push_back(s);
  const std::vector<uint8_t> plain = f.Build();
  f.samples[0].unused = 0xBEEF;
  const std::vector<uint8_t> marked = f.Build();
  ASSERT_NE(plain, marked);

  ASSERT_EQ(ParseModule(plain.data(), static_cast<int32_t>(plain.size())), 1);
  const SampleSlot a = SampleSlots[0];
  const ModuleImage imageA = Module;
  ASSERT_EQ(ParseModule(marked.data(), static_cast<int32_t>(marked.size())), 1);
  EXPECT_EQ(SampleSlots[0].start - marked.data(), a.start - plain.data());
  EXPECT_EQ(SampleSlots[0].length, a.length);
  EXPECT_EQ(SampleSlots[0].repeatStart, 4);
  EXPECT_EQ(SampleSlots[0].repeatLength, 3);
  EXPECT_EQ(Module.sampleData, imageA.sampleData);
}

// Each case spoils a good module in one way; the parser refuses it with a
// message that names the problem and leaves the slot table as it was.
TEST(ModuleFormat, RefusesModulesItCannotPlay) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"wrong magic", [](auto& b) { b[3] = '1'; }, "magic"},
      {"too short for the magic", [](auto& b) { b.resize(3); }, "magic"},
      {"too short for header and default block", [](auto& b) { b.resize(15); }, "shorter"},
      {"three channels", [](auto& b) { b[4] = 3; }, "channel"},
      {"sixty-four channels", [](auto& b) { b[4] = 64; }, "channel"},
      {"91 slots", [](auto& b) { b[7] = 0; b[8] = 91; }, "90"},
      {"pattern count past the end", [](auto& b) { b[6] = 255; }, "section"},
      {"truncated sample data", [](auto& b) { b.resize(b.size() - 20); }, "sample data"},
      {"waveform longer than the data", [](auto& b) { b[11] = 200; }, "sample data"},
  };
  const std::vector<uint8_t> good = MinimalFixture().Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearModule();
    ASSERT_EQ(ParseModule(good.data(), static_cast<int32_t>(good.size())), 1);
    const SampleSlot before = SampleSlots[0];

    std::vector<uint8_t> bad = good;
    c.spoil(bad);
    ModuleImage image;
    const char* problem = CheckModule(bad.data(), static_cast<int64_t>(bad.size()), &image);
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(std::string(problem).find(c.message), std::string::npos) << problem;
    EXPECT_EQ(ParseModule(bad.data(), static_cast<int32_t>(bad.size())), 0);
    EXPECT_EQ(Module.bytes, bad.data());
    EXPECT_EQ(SampleSlots[0].start, before.start);
    EXPECT_EQ(SampleSlots[0].length, before.length);
  }
}

TEST(ModuleFormat, GuardedReadsStayInsideTheModule) {
  const std::vector<uint8_t> bytes = MinimalFixture().Build();
  ASSERT_EQ(ParseModule(bytes.data(), static_cast<int32_t>(bytes.size())), 1);
  const int32_t size = static_cast<int32_t>(bytes.size());
  EXPECT_EQ(ModuleByte(0), 'F');
  EXPECT_EQ(ModuleByte(size - 1), 0xE1);
  EXPECT_EQ(ModuleByte(size), 0);
  EXPECT_EQ(ModuleByte(-1), 0);
  EXPECT_EQ(ModuleSpanInside(size - 4, 4), 1);
  EXPECT_EQ(ModuleSpanInside(size - 4, 5), 0);
  EXPECT_EQ(ModuleSpanInside(size, 0), 1);
  EXPECT_EQ(ModuleSpanInside(-1, 1), 0);
  EXPECT_EQ(ModuleSpanInside(0, -2), 0);
}

}  // namespace
