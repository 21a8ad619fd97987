// Numbers from the song and the macros that point past what the module
// holds, and macros that never finish a tick: the player stays inside the
// module, keeps time and plays on.
#include <gtest/gtest.h>

#include <functional>

#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "tests/music/fixture.h"

namespace {

TEST(Faults, PatternNumberPastThePatternsKeepsTheCurrentOne) {
  Fixture f = MinimalFixture();
  Pattern quick{};
  quick[0] = 5;
  quick[1] = 0x49;
  const uint8_t q = f.AddPattern(quick);
  f.patternNumbers = {{q, 0, 0, 0}, {200, 0, 0, 0}};
  f.noteTransposes = {{0, 0, 0, 0}, {3, 0, 0, 0}};
  f.soundTransposes = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  f.speeds = {1, 0};
  const std::vector<uint8_t> bytes = f.Build();
  ASSERT_EQ(LoadFixture(bytes), 1);
  const int32_t offset = Channels[0].patternOffset;
  MusicTick();
  MusicTick();  // pattern end: position 1 names pattern 200
  EXPECT_EQ(Channels[0].songPosition, 1);
  EXPECT_EQ(Channels[0].patternOffset, offset);
  EXPECT_EQ(Channels[0].noteTranspose, 3);
  EXPECT_EQ(Channels[0].note, 5);  // row 0 of the pattern it kept
}

TEST(Faults, CommandNumbersPastTheModuleSelectNothing) {
  struct Case {
    const char* name;
    Macro macro;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"E2 slot past the slots", MakeMacro({0xE2, 50, 0x00}),
       [] {
         EXPECT_EQ(Channels[0].sampleStart, nullptr);
         EXPECT_EQ(Voices[0].sampleStart, Module.bytes);  // the part it had since the load
         EXPECT_EQ(StartMask & 1, 1);  // still restarted, as with a missing bank
       }},
      {"E4 slot 255", MakeMacro({0xE4, 255, 0x00}),
       [] { EXPECT_EQ(Channels[0].repeatCountdown, 0); }},
      {"E7 past the macros", MakeMacro({0xE7, 200}),
       [] { EXPECT_EQ(Channels[0].freqMacro, Module.defaultMacro + 1); }},
      {"E9 entry 20", MakeMacro({0xE9, 0, 20, 0x00}),
       [] {
         EXPECT_EQ(Voices[0].sampleStart, Module.bytes);  // the part it had since the load
         EXPECT_EQ(StartMask & 1, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f = NoteFixture({c.macro}, MakeInstrument(1, 0, {40, 0xE1}));
    FixtureSample bank;
    bank.data = std::vector<int8_t>(400, 0);
    bank.data[0] = 'S';
    bank.data[1] = 'S';
    bank.data[2] = 'M';
    bank.data[3] = 'P';
    f.samples = {bank};
    const std::vector<uint8_t> bytes = f.Build();
    ASSERT_EQ(LoadFixture(bytes), 1);
    MusicTick();
    c.check();
  }
}

TEST(Faults, MacrosThatNeverFinishATickAreCut) {
  struct Case {
    const char* name;
    Macro freq;
    Macro instrument;
  };
  const Case cases[] = {
      {"E7 to itself", MakeMacro({0xE7, 0}), MakeInstrument(1, 0, {40})},
      {"E8 00 and E7", MakeMacro({0xE8, 0, 0xE7, 0}), MakeInstrument(1, 0, {40})},
      {"volume E0 onto E0", MakeMacro({0x00}), MakeInstrument(1, 0, {0xE0, 5})},
      {"volume E8 00 looping at speed 1", MakeMacro({0x00}), MakeInstrument(1, 0, {0xE8, 0, 0xE0, 5})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = NoteFixture({c.freq}, c.instrument).Build();
    ASSERT_EQ(LoadFixture(bytes), 1);
    for (int t = 0; t < 10; ++t) MusicTick();  // returns at all
    EXPECT_EQ(Channels[0].period, 428);        // and the period stage ran
    EXPECT_EQ(Channels[0].row, 10);
  }
}

TEST(Faults, LoopingPartOutsideTheModuleIsNotLoaded) {
  Fixture f = NoteFixture({MakeMacro({0xE2, 0, 0x00})}, MakeInstrument(1, 0, {40}));
  FixtureSample s;
  s.data = std::vector<int8_t>(20, 9);
  s.repeatStart = 1 << 30;
  s.repeatLength = 4;
  f.samples = {s};
  const std::vector<uint8_t> bytes = f.Build();
  ASSERT_EQ(LoadFixture(bytes), 1);
  MusicTick();
  MusicTick();
  EXPECT_EQ(Voices[0].reloadStart, SampleSlots[0].start);  // keeps looping the whole sample
  EXPECT_EQ(Voices[0].reloadLength, 20);
}

TEST(Faults, MacrosRunningPastTheEndReadNothingBeyondIt) {
  // The default block as frequency macro has no end: it runs off the
  // module, where every byte reads as 0.
  Fixture f = MinimalFixture();
  f.defaultBlock = {1, 5, 5, 5, 5, 5, 5, 5};
  Pattern n{};
  n[0] = 24;
  n[1] = 24;
  f.notes[0] = n;
  f.infos[0] = {0, 9};  // instrument 9: past the volume macros, the default block
  f.speeds[0] = 1;
  const std::vector<uint8_t> bytes = f.Build();
  ASSERT_EQ(LoadFixture(bytes), 1);
  for (int t = 0; t < 300; ++t) MusicTick();
  EXPECT_EQ(Channels[0].freqTranspose, 0);
  EXPECT_EQ(Channels[0].period, 428);
}

TEST(Faults, RefusedModulesLeaveTheMusicSilent) {
  const std::vector<uint8_t> good = SongFixture().Build();
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"wrong magic", [](auto& b) { b[0] = 'X'; }},
      {"five channels", [](auto& b) { b[4] = 5; }},
      {"sections past the end", [](auto& b) { b.resize(40); }},
      {"slots past 90", [](auto& b) { b[8] = 90; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    c.spoil(bad);
    EXPECT_EQ(LoadFixture(bad), 0);
    StartMusic();
    const std::vector<uint8_t> out = RenderThroughStream(4410);
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0));
    EXPECT_EQ(Channels[0].row, 0);
  }
}

}  // namespace
