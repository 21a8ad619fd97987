// Frequency macros, volume sequences, slides and the period stage.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "music/channel.h"
#include "music/sequencer.h"
#include "tests/music/fixture.h"

namespace {

// The note fixture (fixture.h) and its bytes, which the player reads for as
// long as the module is loaded. The test supplies the macros.
struct NoteSong {
  Fixture f;
  std::vector<uint8_t> bytes;

  NoteSong(std::vector<Macro> freq, Macro instrument) : f(NoteFixture(std::move(freq), instrument)) {}
  // Build runs here rather than in the constructor, so changes made to f after construction, such
  // as the sample slots in the E9 test, reach the module.
  void Load() {
    bytes = f.Build();
    ASSERT_EQ(LoadFixture(bytes), 1);
  }
};

TEST(FrequencyMacro, SetSampleThenFixedNotesThenEnd) {
  NoteSong song({MakeMacro({0xE2, 0x01, 0xA0, 0xA0, 0xE1})}, MakeInstrument(1, 0, {40, 0xE1}));
  song.Load();
  const ChannelState& ch = Channels[0];
  const VoiceRegisters& v = Voices[0];

  // Tick one runs E2 01 and, in the same tick, reads the first 0xA0. As an offset of -96 this
  // fixes the note at 32, which gives period 269.
  MusicTick();
  EXPECT_EQ(StartMask & 1, 1);
  EXPECT_EQ(v.playing, 1);
  EXPECT_EQ(v.sampleStart, SampleSlots[1].start);
  EXPECT_EQ(ch.sampleStart, SampleSlots[1].start);
  EXPECT_EQ(ch.volume, 40);  // the volume sequence restarted and read at once
  EXPECT_EQ(ch.freqTranspose, static_cast<int8_t>(0xA0));
  EXPECT_EQ(ch.period, 269);  // fixed note 32
  EXPECT_EQ(v.period, 269u);
  // Tick two reads the second 0xA0 and leaves freqStep at 4, on the E1 byte; the channel's start
  // bit is no longer set.
  MusicTick();
  EXPECT_EQ(ch.freqStep, 4);
  EXPECT_EQ(ch.period, 269);
  EXPECT_EQ(StartMask & 1, 0);
  for (int t = 0; t < 3; ++t) {
    MusicTick();
    EXPECT_EQ(ch.freqStep, 4);  // 0xE1 holds the last offset
    EXPECT_EQ(ch.period, 269);
  }
}

// The note offset each tick takes, for macros built of the commands that
// read no offset (E3), hold (E8), jump (E7) and loop (E0).
TEST(FrequencyMacro, OffsetsTickByTick) {
  struct Case {
    const char* name;
    std::vector<Macro> macros;
    std::vector<int> offsets;
  };
  // Each list gives freqTranspose after each tick. In the E0-onto-E0 case the jump to index 3
  // lands on the 0xE0 byte itself, which is read as the signed offset -32.
  const Case cases[] = {
      {"E3 takes no offset", {MakeMacro({0xE2, 4, 0x00, 0xE3, 0x02, 0x03, 0x05})}, {0, 0, 5, 5}},
      {"E8 03 holds three ticks", {MakeMacro({0xE2, 4, 0x00, 0xE8, 0x03, 0x0C})}, {0, 0, 0, 0, 12}},
      {"E8 00 reads on", {MakeMacro({0xE2, 4, 0x00, 0xE8, 0x00, 0x0C})}, {0, 12, 12}},
      {"E7 jumps", {MakeMacro({0xE2, 4, 0x00, 0xE7, 0x01}), MakeMacro({0x07, 0x09})}, {0, 7, 9, 9}},
      {"E0 loops", {MakeMacro({0xE2, 4, 0x01, 0x02, 0xE0, 0x03})}, {1, 2, 2, 2}},
      {"E0 onto E0 is a fixed note", {MakeMacro({0xE2, 4, 0x01, 0xE0, 0x03})}, {1, -32, 3, 3}},
      {"EA bends and reads", {MakeMacro({0xE2, 4, 0x01, 0xEA, 0x02, 0x04, 0x06})}, {1, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteSong song(c.macros, MakeInstrument(1, 0, {40, 0xE1}));
    song.Load();
    for (int offset : c.offsets) {
      MusicTick();
      EXPECT_EQ(Channels[0].freqTranspose, offset);
    }
  }
}

TEST(FrequencyMacro, E3SetsVibratoWithoutMovingIt) {
  NoteSong song({MakeMacro({0xE2, 4, 0x00, 0xE3, 0x02, 0x03, 0x05})}, MakeInstrument(1, 0, {40, 0xE1}, 0, 7));
  song.Load();
  // Tick one reads E2 4 and 00, and tick two reads E3 02 03, which sets the vibrato but takes no
  // offset.
  MusicTick();
  const uint8_t position = Channels[0].vibratoPosition;
  MusicTick();
  EXPECT_EQ(Channels[0].vibratoSpeed, 2);
  EXPECT_EQ(Channels[0].vibratoDepth, 3);
  // The new speed moves the vibrato in the same tick (it was 0 before).
  EXPECT_EQ(Channels[0].vibratoPosition, position - 2);
}

TEST(FrequencyMacro, E9PlaysABankEntryOrJustRestarts) {
  // Sample slot 0 is a bank: "SSMP", 20 entries, then the sub-sample data.
  std::vector<int8_t> bank(324 + 64, 0);
  // The bank holds 4 magic bytes, then 20 entries of 16 bytes (ending at byte 324), then 64 data
  // bytes. Each entry holds a 32-bit data offset counted from byte 324, then 16-bit values for the
  // length in words, the repeat start and the repeat length, all little-endian.
  std::memcpy(bank.data(), "SSMP", 4);
  auto put = [&](int at, uint32_t v, int width) {
    for (int b = 0; b < width; ++b) bank[at + b] = static_cast<int8_t>((v >> (8 * b)) & 0xFF);
  };
  const int e = 4 + 16 * 1;  // entry 1
  put(e, 8, 4);              // data at 324 + 8
  put(e + 4, 5, 2);          // 5 words
  put(e + 6, 2, 2);          // repeat from byte 2
  put(e + 8, 1, 2);          // one word
  struct Case {
    uint8_t bank, entry;
    bool plays;
  };
  // Slot 1 is a plain 8-byte sample without the magic, and slot 9 lies past the two samples and
  // five waveforms, so only bank 0 plays the entry.
  const Case cases[] = {{0, 1, true}, {1, 1, false}, {9, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    // E2 2 first selects waveform slot 2, so when E9 is refused on the second tick the voice still
    // has a known part to keep.
    NoteSong song({MakeMacro({0xE2, 2, 0x00, 0xE9, c.bank, c.entry, 0x03})}, MakeInstrument(1, 0, {40, 0xE1}));
    FixtureSample s;
    s.data = bank;
    FixtureSample plain;
    plain.data = std::vector<int8_t>(8, 9);
    song.f.samples = {s, plain};
    song.Load();
    MusicTick();
    const uint8_t* before = Voices[0].sampleStart;
    Voices[0].playing = 1;
    MusicTick();
    EXPECT_EQ(StartMask & 1, 1);  // stopped and restarted in every case
    EXPECT_EQ(Voices[0].playing, 1);
    EXPECT_EQ(Channels[0].freqTranspose, 3);
    if (c.plays) {
      EXPECT_EQ(Voices[0].sampleStart, SampleSlots[0].start + 324 + 8);
      EXPECT_EQ(Voices[0].sampleLength, 5);
      EXPECT_EQ(Channels[0].repeatStart, 2);
      EXPECT_EQ(Channels[0].repeatLength, 1);
      EXPECT_EQ(Channels[0].repeatCountdown, 2);
    } else {
      EXPECT_EQ(Voices[0].sampleStart, before);
    }
  }
}

TEST(VolumeSequence, HoldsLoopsAndSlides) {
  struct Case {
    const char* name;
    Macro instrument;
    std::vector<int> volumes;
  };
  // Each list gives the volume after each tick. The sequence starts at instrument byte 5, so byte
  // 8 is its fourth value, 4, and the loop plays 4, 5 after 10. Bytes 0xE2 and 0xE9 come back as
  // the signed volumes -30 and -23.
  const Case cases[] = {
      {"E8 holds", MakeInstrument(1, 0, {0x3F, 0xE8, 0x02, 0x20}), {63, 63, 63, 32}},
      {"E8 00 reads on", MakeInstrument(1, 0, {0x3F, 0xE8, 0x00, 0x20}), {63, 32}},
      {"E0 loops to instrument byte 8",
       MakeInstrument(1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xE0, 0x08}),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 5}},
      {"speed 3", MakeInstrument(3, 0, {10, 20}), {10, 10, 10, 20}},
      {"E1 holds", MakeInstrument(1, 0, {10, 0xE1, 30}), {10, 10, 10}},
      {"EA slides down every other tick", MakeInstrument(1, 0, {10, 0xEA, 0xFF, 3, 50}),
       {10, 9, 9, 8, 8, 7, 50}},
      {"bytes E2 to E7 are volumes", MakeInstrument(1, 0, {0xE2, 0xE9}), {-30, -23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteSong song({MakeMacro({0xE2, 4, 0x00, 0xE1})}, c.instrument);
    song.Load();
    for (int volume : c.volumes) {
      MusicTick();
      EXPECT_EQ(Channels[0].volume, volume);
    }
  }
}

TEST(VolumeSequence, SlideStopsAtTheLimits) {
  struct Case {
    int8_t volume;
    uint8_t speed;
    int8_t after;
  };
  // Speeds are signed steps, so 254 is -2 and 255 is -1. The volume stops at 64 or 0, and reaching
  // either limit sets slideTime to 0; a step that stays inside only counts slideTime down from 5
  // to 4.
  const Case cases[] = {{63, 2, 64}, {1, 254, 0}, {30, 255, 29}, {30, 1, 31}};
  for (const Case& c : cases) {
    ChannelState ch{};
    ch.volume = c.volume;
    ch.slideSpeed = c.speed;
    ch.slideTime = 5;
    SlideVolume(ch);  // the toggle lets this call act
    EXPECT_EQ(ch.volume, c.after);
    EXPECT_EQ(ch.slideTime, c.after == 64 || c.after == 0 ? 0 : 4);
    SlideVolume(ch);  // and not this one
    EXPECT_EQ(ch.volume, c.after);
  }
}

TEST(Period, TableShape) {
  // Entries 0-11 are one octave below 12-23, and 60-71 are one octave below 0-11. Entries 72-119
  // repeat 0-47, 47-59 sit at the floor of 113, and 120-127 are zero. So entry 60 is 4 × 856 =
  // 3424.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(PeriodTable[i], 2 * PeriodTable[i + 12]);
    EXPECT_EQ(PeriodTable[60 + i], 2 * PeriodTable[i]);
  }
  for (int i = 0; i < 48; ++i) EXPECT_EQ(PeriodTable[72 + i], PeriodTable[i]);
  for (int i = 47; i < 60; ++i) EXPECT_EQ(PeriodTable[i], 113);
  for (int i = 120; i < 128; ++i) EXPECT_EQ(PeriodTable[i], 0);
  EXPECT_EQ(PeriodTable[12], 856);
  EXPECT_EQ(PeriodTable[24], 428);
  EXPECT_EQ(PeriodTable[119], 113);
  EXPECT_EQ(PeriodTable[60], 3424);
}

TEST(Period, NoteIndexWrapsAndClamps) {
  struct Case {
    int note, noteTranspose, offset, period;
  };
  // Note + noteTranspose + offset keeps its low 7 bits. So 120 + 10 = 130 becomes 2, and 2 - 4 =
  // -2 becomes 126, a zero entry that the 113 floor replaces. An offset of 0xA0 does not add; it
  // fixes the index at 32.
  const Case cases[] = {
      {24, 0, 0, 428}, {24, 12, 0, 214}, {24, 0, 5, 320}, {24, 0, -96, 269},  // 0xA0: fixed 32
      {2, -4, 0, 113},                                                         // entry 126: 0
      {120, 10, 0, 1524},                                                      // 130 wraps to 2
      {60, 0, 0, 3424},
  };
  for (const Case& c : cases) {
    ChannelState ch{};
    ch.note = static_cast<uint8_t>(c.note);
    ch.noteTranspose = static_cast<int8_t>(c.noteTranspose);
    ch.freqTranspose = static_cast<int8_t>(c.offset);
    StepPeriod(ch);
    EXPECT_EQ(ch.period, c.period) << c.note << " " << c.noteTranspose << " " << c.offset;
  }
}

TEST(Period, VibratoScalesByOctave) {
  struct Case {
    int note;
    uint8_t depth, speed, position;
    std::vector<int> offsets;
  };
  // From position 2 at speed 1, note 40 swings up to 4 either way; note 10 swings eight times as
  // far and note 50 half as far. The expected periods are clamped to 113..3424.
  const Case cases[] = {
      {40, 2, 1, 2, {-2, -4, -4, -2, 0, 2, 4, 4, 2, 0}},
      {10, 2, 1, 2, {-16, -32, -32, -16, 0, 16, 32, 32, 16}},
      {50, 2, 1, 2, {-1, -2, -2, -1, 0, 1, 2, 2, 1}},
      // A depth above 127: the stored position wraps, the offset does not.
      {48, 200, 250, 200, {-200 + 200, 50, 200, -200 + 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    ChannelState ch{};
    ch.note = static_cast<uint8_t>(c.note);
    ch.vibratoDepth = c.depth;
    ch.vibratoSpeed = c.speed;
    ch.vibratoPosition = c.position;
    ch.vibratoFlags = 0x40;
    const int base = PeriodTable[c.note];
    for (int o : c.offsets) {
      StepPeriod(ch);
      const int expected = std::min(3424, std::max(113, base + o));
      EXPECT_EQ(ch.period, expected);
    }
  }
}

TEST(Period, VibratoWaitsForItsDelay) {
  ChannelState ch{};
  ch.note = 40;
  ch.vibratoDepth = 2;
  ch.vibratoSpeed = 1;
  ch.vibratoPosition = 2;
  ch.vibratoDelay = 2;
  // PeriodTable[40] is 170. With delay 2 the first two calls leave it unchanged, and the third
  // moves it by -2, as the first call of VibratoScalesByOctave does.
  const int periods[] = {170, 170, 168, 166};
  for (int p : periods) {
    StepPeriod(ch);
    EXPECT_EQ(ch.period, p);
  }
}

TEST(Period, PortamentoAndBendEveryOtherTick) {
  struct Case {
    int8_t portamento, bendSpeed;
    uint8_t bendTime;
    std::vector<int> periods;
  };
  // The step acts on every other call. Portamento 3 lowers the period by 3, 35 raises it by 3, and
  // 32 leaves it alone. A bend of 4 with time 2 lowers it twice and stops, and a bend of -4 with
  // time 1 raises it once.
  const Case cases[] = {
      {3, 0, 0, {425, 425, 422, 422, 419}},
      {35, 0, 0, {431, 431, 434, 434}},
      {32, 0, 0, {428, 428, 428}},
      {0, 4, 2, {424, 424, 420, 420, 420}},
      {0, -4, 1, {432, 432, 432}},
  };
  for (const Case& c : cases) {
    ChannelState ch{};
    ch.note = 24;
    ch.portamento = c.portamento;
    ch.bendSpeed = c.bendSpeed;
    ch.bendTime = c.bendTime;
    for (int p : c.periods) {
      StepPeriod(ch);
      EXPECT_EQ(ch.period, p) << int(c.portamento) << " " << int(c.bendSpeed);
    }
  }
  // Portamento 3 on note 47 hits the floor and stays there.
  ChannelState ch{};
  ch.note = 36;
  ch.portamento = 3;
  // Note 36 starts at period 214. A hundred acting calls of -3 would remove 300, far past the 113
  // floor, so the period ends clamped at 113.
  for (int t = 0; t < 200; ++t) StepPeriod(ch);
  EXPECT_EQ(ch.period, 113);
}

}  // namespace
