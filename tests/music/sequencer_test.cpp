// The row update, the song table, the speed and the tick's sample hand-over.
#include <gtest/gtest.h>

#include "music/mixer.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "tests/music/fixture.h"

namespace {

// Channel 0 plays `patterns` in turn at one row per tick; the other three
// channels play an empty pattern that never ends early.
struct RowSong {
  Fixture f = MinimalFixture();
  std::vector<uint8_t> bytes;

  explicit RowSong(const std::vector<std::pair<Pattern, Pattern>>& patterns) {
    f.patternNumbers.clear();
    f.noteTransposes.clear();
    f.soundTransposes.clear();
    f.speeds.clear();
    f.notes.clear();
    f.infos.clear();
    const uint8_t empty = f.AddPattern({});
    for (size_t p = 0; p < patterns.size(); ++p) {
      const uint8_t n = f.AddPattern(patterns[p].first, patterns[p].second);
      f.AddPosition({n, empty, empty, empty}, p == 0 ? 1 : 0);
    }
  }
  void Load() {
    bytes = f.Build();
    ASSERT_EQ(LoadFixture(bytes), 1);
  }
};

void Ticks(int n) {
  for (int i = 0; i < n; ++i) MusicTick();
}

TEST(Sequencer, EndsPatternsBy0x49AndByRow32) {
  Pattern a{}, b{}, c{};
  a[0] = 1;
  a[1] = 2;
  a[2] = 0x49;  // ends the pattern: row 2 is not played
  a[3] = 9;
  b[0] = 0x49;  // row 0 of a pattern just entered: note 73
  b[1] = 0xC9;  // never an end: note 73
  b[2] = 0x80;  // note 0
  b[31] = 5;
  c[0] = 7;
  RowSong song({{a, {}}, {b, {}}, {c, {}}});
  song.Load();
  const ChannelState& ch = Channels[0];

  struct Step {
    int ticks, note, position, row;
  };
  const Step steps[] = {
      {1, 1, 0, 1},   // row 0
      {1, 2, 0, 2},   // row 1
      {1, 73, 1, 1},  // row 2 ends a; b's row 0 plays in the same update
      {1, 73, 1, 2},  // 0xC9
      {1, 0, 1, 3},   // 0x80
      {29, 5, 1, 32}, // row 31
      {1, 7, 2, 1},   // row 32 ends b
  };
  for (const Step& s : steps) {
    Ticks(s.ticks);
    SCOPED_TRACE(s.note);
    EXPECT_EQ(ch.note, s.note);
    EXPECT_EQ(ch.songPosition, s.position);
    EXPECT_EQ(ch.row, s.row);
  }
  // After the last position the song starts over at position 0.
  Ticks(32);
  EXPECT_EQ(ch.songPosition, 0);
  EXPECT_EQ(ch.note, 1);
}

TEST(Sequencer, InfoBitsSetAndClearPortamento) {
  Pattern n{}, i{}, n2{}, i2{};
  n[0] = 24;
  i[0] = 0xC0;  // bits 6 and 7: bit 7 wins, with the next info byte's value
  i[1] = 0xE5;  // its low six bits: 0x25
  i[2] = 0x40;  // no note: portamento off
  i[3] = 0x80;
  i[4] = 0x03;  // no note: portamento 3, pitchOffset kept
  i[31] = 0x80; // the value comes from the next pattern's first info byte
  i2[0] = 0x0A;
  i2[31] = 0x80; // last pattern: from the first byte of the frequency macros
  RowSong song({{n, i}, {n2, i2}});
  song.Load();
  ChannelState& ch = Channels[0];

  MusicTick();
  EXPECT_EQ(ch.portamento, 0x25);
  MusicTick();  // row 1's own info 0xE5 takes row 2's byte: 0x40 & 0x3F
  EXPECT_EQ(ch.portamento, 0);
  MusicTick();
  EXPECT_EQ(ch.portamento, 0);
  ch.pitchOffset = -40;
  MusicTick();
  EXPECT_EQ(ch.portamento, 3);
  MusicTick();  // the portamento acts on every second tick
  EXPECT_EQ(ch.pitchOffset, -43);  // slides on from where it stood
  Ticks(27);
  EXPECT_EQ(ch.row, 32);
  EXPECT_EQ(ch.portamento, 0x0A);
  Ticks(32);
  EXPECT_EQ(ch.row, 32);
  EXPECT_EQ(ch.portamento, ModuleByte(Module.freqMacroArea) & 0x3F);
}

TEST(Sequencer, SpeedComesFromTheChannelThatBringsTheCounterToFive) {
  // Channel 0's pattern ends after one row; the others never advance, so
  // only every fourth advance of channel 0 brings the counter to 5.
  Pattern quick{};
  quick[0] = 1;
  quick[1] = 0x49;
  Fixture f = MinimalFixture();
  f.patternNumbers.clear();
  f.noteTransposes.clear();
  f.soundTransposes.clear();
  f.speeds.clear();
  f.AddPattern(quick);
  const uint8_t speeds[] = {0, 2, 7, 9, 11, 4};
  for (uint8_t s : speeds) f.AddPosition({1, 0, 0, 0}, s);
  const std::vector<uint8_t> bytes = f.Build();
  ASSERT_EQ(LoadFixture(bytes), 1);
  EXPECT_EQ(Speed, 3);  // 0 at position 0 means 3
  EXPECT_EQ(AdvanceCounter, 4);

  // Advance by advance: (position reached, counter, speed in force).
  struct Step {
    int position, counter, speed;
  };
  const Step steps[] = {{1, 1, 2}, {2, 2, 2}, {3, 3, 2}, {4, 4, 2}, {5, 1, 4}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.position);
    // Tick until channel 0 moves on.
    const uint16_t before = Channels[0].songPosition;
    for (int t = 0; t < 40 && Channels[0].songPosition == before; ++t) MusicTick();
    EXPECT_EQ(Channels[0].songPosition, s.position);
    EXPECT_EQ(AdvanceCounter, s.counter);
    EXPECT_EQ(Speed, s.speed);
  }
}

TEST(Sequencer, FirstRowOnTheThirdTickAndHeardFromFrame1764) {
  Fixture f = MinimalFixture();
  f.speeds[0] = 0;
  Pattern n{};
  n[0] = 24;
  f.notes[0] = n;
  const std::vector<uint8_t> bytes = f.Build();
  ASSERT_EQ(LoadFixture(bytes), 1);
  StartMusic();
  const std::vector<uint8_t> out = RenderThroughStream(2 * 882 + 100, 4 * 50);
  for (size_t i = 0; i < 1764 * 4; ++i) ASSERT_EQ(out[i], 0) << "byte " << i;
  bool heard = false;
  for (size_t i = 1764 * 4; i < out.size(); ++i) heard |= out[i] != 0;
  EXPECT_TRUE(heard);
  EXPECT_EQ(Channels[0].row, 1);
}

TEST(Sequencer, LoopingPartLoadsOneTickAfterTheSelection) {
  Fixture f = MinimalFixture();
  FixtureSample a, b;
  a.data = std::vector<int8_t>(40, 10);
  a.repeatStart = 4;
  a.repeatLength = 2;
  b.data = std::vector<int8_t>(40, 20);
  b.repeatStart = 10;
  b.repeatLength = 3;
  f.samples = {a, b};
  f.waveforms.clear();
  f.freqMacros = {MakeMacro({0xE2, 0, 0x00, 0xE1}), MakeMacro({0xE2, 0, 0x00, 0xE4, 1, 0x00, 0xE1})};
  f.volumeMacros = {MakeInstrument(1, 0, {64, 0xE1}), MakeInstrument(1, 1, {64, 0xE1})};
  Pattern n{}, i{};
  n[0] = 24;
  n[8] = 24;
  i[8] = 1;
  f.notes[0] = n;
  f.infos[0] = i;
  f.speeds[0] = 1;
  const std::vector<uint8_t> bytes = f.Build();
  ASSERT_EQ(LoadFixture(bytes), 1);
  const VoiceRegisters& v = Voices[0];

  MusicTick();  // selection: the whole sample is both parts
  EXPECT_EQ(v.reloadStart, SampleSlots[0].start);
  EXPECT_EQ(v.reloadLength, 40);
  EXPECT_EQ(Channels[0].repeatCountdown, 2);
  MusicTick();  // the next tick loads the looping part
  EXPECT_EQ(v.reloadStart, SampleSlots[0].start + 4);
  EXPECT_EQ(v.reloadLength, 4);
  EXPECT_EQ(Channels[0].repeatCountdown, 0);

  Ticks(6);     // row 8: select slot 0, then slot 1 on the next tick
  MusicTick();
  EXPECT_EQ(Channels[0].repeatCountdown, 2);
  MusicTick();  // re-selected: the countdown starts over
  EXPECT_EQ(Channels[0].repeatCountdown, 2);
  EXPECT_EQ(v.reloadStart, SampleSlots[1].start);
  MusicTick();
  EXPECT_EQ(v.reloadStart, SampleSlots[1].start + 10);
  EXPECT_EQ(v.reloadLength, 6);
}

TEST(Sequencer, StartMusicAgainAndAgainIsOneStart) {
  const std::vector<uint8_t> bytes = SongFixture().Build();
  ASSERT_EQ(LoadFixture(bytes), 1);
  StartMusic();
  const std::vector<uint8_t> once = RenderThroughStream(44100);
  ASSERT_EQ(LoadFixture(bytes), 1);
  StartMusic();
  std::vector<uint8_t> often;
  for (int pass = 0; pass < 25; ++pass) {
    StartMusic();
    const std::vector<uint8_t> part = RenderThroughStream(1764);
    often.insert(often.end(), part.begin(), part.end());
  }
  EXPECT_EQ(once, often);
}

}  // namespace
