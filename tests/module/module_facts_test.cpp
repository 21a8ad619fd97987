// The built-in module's shape: the counts, section offsets and sample slots
// the intro relies on, what the player's parser makes of them, and a scan of
// every number the song and the macros use.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "assets/music/module_data.h"
#include "music/module_format.h"

namespace {

// Calls UnpackZemModule before every read, so each test gets the unpacked bytes without relying on
// another test having unpacked them first.
const uint8_t* Bytes() {
  UnpackZemModule();
  return ZemModule;
}
// Returns the byte as 0..255; signed fields such as sound transposes need an int8_t cast, as done
// below.
int Byte(int offset) { return Bytes()[offset]; }

TEST(ModuleFacts, LayoutAsTheIntroExpects) {
  ASSERT_EQ(ZemModuleSize, 19290u);
  // Clearing first means the check that slot 27 is empty reflects only what this parse fills.
  ClearModule();
  ASSERT_EQ(ParseModule(Bytes(), (int32_t)ZemModuleSize), 1);
  struct Fact {
    const char* name;
    // ptrdiff_t holds both the plain counts and the offsets taken as pointer differences from
    // Bytes().
    std::ptrdiff_t actual, expected;
  } facts[] = {
      {"channel count", Module.channelCount, 4},
      {"song length", Module.songLength, 76},
      {"pattern count", Module.patternCount, 25},
      {"sample count", Module.sampleCount, 4},
      {"waveform count", Module.waveformCount, 23},
      {"frequency macros", Module.freqMacroCount, 15},
      {"volume macros", Module.volumeMacroCount, 20},
      {"songTable", Module.songTable, 82},
      {"speedColumn", Module.speedColumn, 994},
      {"patternArea", Module.patternArea, 1070},
      {"freqMacroArea", Module.freqMacroArea, 2670},
      {"volumeMacroArea", Module.volumeMacroArea, 3630},
      {"sampleData", Module.sampleData, 4910},
      {"defaultMacro", Module.defaultMacro, 19282},
      {"slot 0 start", SampleSlots[0].start - Bytes(), 4910},
      {"slot 1 start", SampleSlots[1].start - Bytes(), 7102},
      {"slot 2 start", SampleSlots[2].start - Bytes(), 9458},
      {"slot 3 start", SampleSlots[3].start - Bytes(), 12458},
      {"slot 0 length", SampleSlots[0].length, 1096},
      {"slot 1 length", SampleSlots[1].length, 1178},
      {"slot 2 length", SampleSlots[2].length, 1500},
      {"slot 3 length", SampleSlots[3].length, 3100},
      {"slot 4 start", SampleSlots[4].start - Bytes(), 18658},
      {"slot 4 length", SampleSlots[4].length, 16},
      {"slot 4 repeat length", SampleSlots[4].repeatLength, 16},
      {"slot 26 start", SampleSlots[26].start - Bytes(), 19266},
      {"slot 26 end", SampleSlots[26].start + 2 * SampleSlots[26].length - Bytes(), 19282},
  };
  // Sample lengths are in 16-bit words and the slots lie back to back: 4910 + 2 × 1096 = 7102,
  // slot 1's start, and slot 26 ends at 19266 + 2 × 8 = 19282, where the default macro begins.
  for (const Fact& f : facts) EXPECT_EQ(f.actual, f.expected) << f.name;
  // The parser fills the 27 slots the module has and no more.
  EXPECT_EQ(SampleSlots[27].start, nullptr);

  // Waveform slots 4..26 loop whole: 16 slots of 16 words plus 7 of 8 words make 624 bytes,
  // exactly 19282 − 18658.
  int sixteen = 0, eight = 0;
  for (int j = 0; j < 23; j++) {
    const SampleSlot& s = SampleSlots[4 + j];
    sixteen += s.length == 16;
    eight += s.length == 8;
    EXPECT_EQ(s.repeatStart, 0) << "waveform slot " << 4 + j;
    EXPECT_EQ(s.repeatLength, s.length) << "waveform slot " << 4 + j;
  }
  EXPECT_EQ(sixteen, 16);
  EXPECT_EQ(eight, 7);
  // Each sample's repeat is one word at its start, and that first word is zero.
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(SampleSlots[i].repeatStart, 0) << "sample " << i;
    EXPECT_EQ(SampleSlots[i].repeatLength, 1) << "sample " << i;
    EXPECT_EQ(SampleSlots[i].start[0], 0) << "sample " << i << " begins with a word of zeros";
    EXPECT_EQ(SampleSlots[i].start[1], 0) << "sample " << i << " begins with a word of zeros";
  }
}

TEST(ModuleFacts, FixedBytes) {
  // Frequency macros are 64 bytes each from 2670, so macro 1 starts at 2734.
  const uint8_t freqMacro1[] = {0xE2, 0x01, 0xA0, 0xA0, 0xE1};
  EXPECT_EQ(std::memcmp(Bytes() + 2670 + 64, freqMacro1, sizeof freqMacro1), 0) << "frequency macro 1";
  const uint8_t defaultBlock[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE1};
  EXPECT_EQ(std::memcmp(Bytes() + 19282, defaultBlock, 8), 0) << "default macro block";
  for (int m = 0; m < 15; m++) EXPECT_EQ(Byte(2670 + 64 * m), 0xE2) << "frequency macro " << m << " begins with E2";
  for (int p = 0; p < 76; p++) EXPECT_EQ(Byte(994 + p), 0) << "speed byte of position " << p;
}

// Every pattern number, every instrument a note reaches through its sound
// transpose, every frequency macro an instrument names, every slot and jump
// a frequency macro names, lies inside its table; and no pattern ends early,
// so the four channels stay in step.
TEST(ModuleFacts, EveryNumberInRange) {
  // Each channel's song table is three runs of L bytes from 82 + 3 × L × c: pattern numbers, note
  // transposes, then sound transposes; e.g. channel 1 reads its pattern at 310 and its sound
  // transpose at 462.
  const int L = 76, P = 25, F = 15, V = 20, slots = 27;
  for (int c = 0; c < 4; c++) {
    for (int p = 0; p < L; p++) {
      int pattern = Byte(82 + 3 * L * c + p);
      int soundTranspose = (int8_t)Byte(82 + 3 * L * c + 2 * L + p);
      ASSERT_LT(pattern, P) << "channel " << c << " position " << p;
      for (int r = 0; r < 32; r++) {
        // Notes take 32 bytes per pattern from 1070; the info bytes follow 32 × P = 800 bytes
        // later at 1870, and 1870 + 800 = 2670, the frequency macro area.
        int note = Byte(1070 + 32 * pattern + r);
        EXPECT_NE(note, 0x49) << "pattern " << pattern << " ends early at row " << r;
        if (note == 0) continue;
        // The instrument wraps to 6 bits, so instrument 2 with a sound transpose of −4 gives 62
        // and fails the check against V.
        int instrument = ((Byte(1070 + 32 * P + 32 * pattern + r) & 0x3F) + soundTranspose) & 0x3F;
        EXPECT_LT(instrument, V) << "channel " << c << " position " << p << " row " << r;
      }
    }
  }
  for (int v = 0; v < V; v++) {
    // Instrument blocks are 64 bytes each and end at 3630 + 64 × 20 = 4910, the sample data. Byte
    // 0 is the volume speed, byte 1 the frequency macro, and the volume sequence starts at byte 5.
    const int base = 3630 + 64 * v;
    EXPECT_LT(Byte(base + 1), F) << "instrument " << v;
    EXPECT_GT(Byte(base), 0) << "instrument " << v << " has volume speed 0";
    // The volume sequence: volumes up to 64, holds of at least a tick, and
    // an end or a loop back onto a volume before the 64 bytes run out.
    int s = 5;
    bool ended = false;
    while (!ended && s < 64) {
      // E1 ends the sequence, E0 loops, E8 holds with a tick count, EA takes two operand bytes,
      // and anything else must be a volume.
      int b = Byte(base + s);
      if (b == 0xE1) {
        ended = true;
      } else if (b == 0xE0) {
        // The loop operand is taken relative to byte 5 and wrapped to 6 bits, giving 5..68; a
        // stored 4 becomes 68, which can never be behind s.
        int target = 5 + ((Byte(base + s + 1) - 5) & 0x3F);
        EXPECT_LT(target, s) << "instrument " << v << " loops forward";
        EXPECT_LE(Byte(base + target), 64) << "instrument " << v << " loops onto a command";
        ended = true;
      } else if (b == 0xE8) {
        EXPECT_GT(Byte(base + s + 1), 0) << "instrument " << v << " holds for 0 ticks";
        s += 2;
      } else if (b == 0xEA) {
        s += 3;
      } else {
        EXPECT_LE(b, 64) << "instrument " << v << " volume at byte " << s;
        s += 1;
      }
    }
    EXPECT_TRUE(ended) << "the volume sequence of instrument " << v << " runs past its 64 bytes";
  }
  for (int m = 0; m < F; m++) {
    const int base = 2670 + 64 * m;
    int s = 0;
    bool ended = false;
    while (!ended && s < 64) {
      // E2 and E4 name a slot plus one more byte, E7 jumps to another macro, E0 loops to a 6-bit
      // offset, E1 ends, and E8 holds for a tick count.
      int b = Byte(base + s);
      switch (b) {
        case 0xE2:
        case 0xE4: EXPECT_LT(Byte(base + s + 1), slots) << "macro " << m; s += 3; break;
        case 0xE7: EXPECT_LT(Byte(base + s + 1), F) << "macro " << m; ended = true; break;
        case 0xE0: {
          int target = Byte(base + s + 1) & 0x3F;
          EXPECT_LT(target, s) << "macro " << m << " loops forward";
          int landing = Byte(base + target);
          // A loop must land on a value below E0 or on E2, E4 or E8, otherwise the macro could
          // cycle without taking a tick.
          EXPECT_TRUE(landing < 0xE0 || landing == 0xE2 || landing == 0xE4 || landing == 0xE8)
              << "macro " << m << " loops onto a command that takes no tick";
          ended = true;
          break;
        }
        case 0xE1: ended = true; break;
        case 0xE3:
        // E3 takes 3 bytes and EA takes 4, matching the layouts the compiler writes.
        case 0xEA: s += 3 + (b == 0xEA); break;
        case 0xE8: EXPECT_GT(Byte(base + s + 1), 0) << "macro " << m << " holds for 0 ticks"; s += 2; break;
        case 0xE9: ADD_FAILURE() << "macro " << m << " uses a bank, and the module has none"; ended = true; break;
        default: s += 1; break;
      }
    }
    EXPECT_TRUE(ended) << "frequency macro " << m << " runs past its 64 bytes";
  }
}

}  // namespace
