// The module parser: what it reads of a sample entry, the modules it
// refuses, and its guarded reads. The layout it makes of the intro's own
// module is pinned with the module itself (module_facts_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "music/module_format.h"
#include "tests/music/fixture.h"

namespace {

// Builds the same one-sample module twice, differing only in the entry's unused field, and checks
// that parsing either one gives slot 0 the same position, length and repeat fields, and the same
// sampleData.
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
  // Confirms the marked field really reaches the built bytes; without this check the equalities
  // below would prove nothing.
  ASSERT_NE(plain, marked);

  ASSERT_EQ(ParseModule(plain.data(), static_cast<int32_t>(plain.size())), 1);
  const SampleSlot a = SampleSlots[0];
  // Module is copied by value here because the second parse overwrites it.
  const ModuleImage imageA = Module;
  ASSERT_EQ(ParseModule(marked.data(), static_cast<int32_t>(marked.size())), 1);
  // Starts are compared as distances from each buffer's first byte, since the two buffers sit at
  // different addresses.
  EXPECT_EQ(SampleSlots[0].start - marked.data(), a.start - plain.data());
  EXPECT_EQ(SampleSlots[0].length, a.length);
  EXPECT_EQ(SampleSlots[0].repeatStart, 4);
  EXPECT_EQ(SampleSlots[0].repeatLength, 3);
  EXPECT_EQ(Module.sampleData, imageA.sampleData);
}

// Each case spoils a good module in one way; the parser refuses it with a
// message that names the problem and leaves the slot table as it was.
TEST(ModuleFormat, RefusesModulesItCannotPlay) {
  // Each case pairs a name with a function that damages a copy of the good bytes and a substring
  // that the refusal message must contain.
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
    // Clearing and then parsing the good module gives every case the same loaded slot table,
    // recorded in before.
    ClearModule();
    ASSERT_EQ(ParseModule(good.data(), static_cast<int32_t>(good.size())), 1);
    const SampleSlot before = SampleSlots[0];

    std::vector<uint8_t> bad = good;
    c.spoil(bad);
    ModuleImage image;
    // CheckModule answers with a message naming the problem, and a non-null answer is required
    // here.
    const char* problem = CheckModule(bad.data(), static_cast<int64_t>(bad.size()), &image);
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(std::string(problem).find(c.message), std::string::npos) << problem;
    EXPECT_EQ(ParseModule(bad.data(), static_cast<int32_t>(bad.size())), 0);
    // A refused parse still stores the buffer it was given in Module.bytes, yet slot 0 keeps the
    // start and length from the good parse.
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
  // Reads outside zero to size minus one give 0 instead of touching memory.
  EXPECT_EQ(ModuleByte(size), 0);
  EXPECT_EQ(ModuleByte(-1), 0);
  EXPECT_EQ(ModuleSpanInside(size - 4, 4), 1);
  // A span passes only if it ends at or before size: four bytes from size minus 4 end exactly at
  // size, five run one byte past it.
  EXPECT_EQ(ModuleSpanInside(size - 4, 5), 0);
  EXPECT_EQ(ModuleSpanInside(size, 0), 1);
  EXPECT_EQ(ModuleSpanInside(-1, 1), 0);
  EXPECT_EQ(ModuleSpanInside(0, -2), 0);
}

}  // namespace
