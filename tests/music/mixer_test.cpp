// Voices, the mixer, the echo lines and the tick cadence of the fill.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "music/echo.h"
#include "music/mixer.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "tests/music/fixture.h"

namespace {

// A loaded four-voice module with every voice stopped, ready for voices set
// by hand. The sample bytes are 0, 1, 2, ... so a byte's value tells where
// the voice reads.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fixture f = MinimalFixture();
    FixtureSample ramp;
    for (int i = 0; i < 64; ++i) ramp.data.push_back(static_cast<int8_t>(i));
    f.samples = {ramp};
    bytes = f.Build();
    ASSERT_EQ(LoadFixture(bytes), 1);
    ramp0 = SampleSlots[0].start;
  }
  // Voice v plays `words` words of the ramp from byte `from` at `period`.
  void Play(int v, int from, int words, uint32_t period, int32_t volume = 64) {
    VoiceRegisters& voice = Voices[v];
    voice.sampleStart = ramp0 + from;
    voice.sampleLength = words;
    voice.period = period;
    voice.volume = volume;
    ApplyPeriodAndVolume(voice);
    StartVoice(voice);
  }
  // What voice 2 (no echo) adds to the left sample for sample byte b.
  static int16_t DryLeft(int b, int volume = 64) {
    const int value = ((b / 4) * volume) / 64;
    const float in = static_cast<float>(value / 127.0 * VoicePanLeft[2]);
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<double>(in) * 32767.0));
  }
  // Mixes a little over two blocks of frames in regions of odd lengths and
  // compares frames, voices and echo lines with the rule applied frame by
  // frame to copies of the voices and lines.
  void ExpectMixMatchesRule() {
    // The expected frames from copies of the voices and lines.
    constexpr uint32_t Total = 2 * 1024 + 21;
    std::vector<int16_t> expected(2 * Total, 0);
    VoiceRegisters voices[4];
    std::vector<float> lines[8];
    int32_t indices[16];
    for (int v = 0; v < 4; ++v) {
      voices[v] = Voices[v];
      lines[2 * v].assign(EchoLineLeft[v], EchoLineLeft[v] + EchoLineLength);
      lines[2 * v + 1].assign(EchoLineRight[v], EchoLineRight[v] + EchoLineLength);
      const int32_t at[4] = {EchoWriteLeft[v], EchoReadLeft[v], EchoWriteRight[v], EchoReadRight[v]};
      std::memcpy(indices + 4 * v, at, sizeof at);
    }
    for (int v = 0; v < 4; ++v) {
      VoiceRegisters& voice = voices[v];
      for (uint32_t f = 0; f < Total; ++f) {
        voice.positionFraction += static_cast<uint32_t>(voice.stepFraction);
        voice.position += voice.stepWhole + (voice.positionFraction > 65535 ? 1 : 0);
        voice.positionFraction &= 65535;
        if (voice.position >= voice.partEnd) {
          voice.position = voice.reloadStart;
          voice.partEnd = voice.reloadEnd;
        }
        const int value = ((static_cast<int8_t>(*voice.position) / 4) * voice.mixVolume) / 64;
        const float in[2] = {static_cast<float>(value / 127.0 * VoicePanLeft[v]),
                             static_cast<float>(value / 127.0 * VoicePanRight[v])};
        const float out[2] = {
            EchoStep(in[0], EchoLevelLeft[v], lines[2 * v].data(), indices[4 * v], indices[4 * v + 1],
                     EchoFeedbackLeft[v]),
            EchoStep(in[1], EchoLevelRight[v], lines[2 * v + 1].data(), indices[4 * v + 2], indices[4 * v + 3],
                     EchoFeedbackRight[v])};
        for (int side = 0; side < 2; ++side) {
          const int32_t scaled = static_cast<int32_t>(static_cast<double>(out[side]) * 32767.0);
          const int32_t sum = expected[2 * f + side] + static_cast<int16_t>(static_cast<uint16_t>(scaled));
          expected[2 * f + side] = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
        }
      }
    }
    std::vector<int16_t> frames(2 * Total, 99);
    int16_t* at = frames.data();
    for (uint32_t count : {1u, 3u, 517u, 1024u, 524u}) at = MixVoices(at, count);
    ASSERT_EQ(at, frames.data() + 2 * Total);
    EXPECT_EQ(frames, expected);
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(Voices[v].position, voices[v].position) << v;
      EXPECT_EQ(Voices[v].partEnd, voices[v].partEnd) << v;
      EXPECT_EQ(Voices[v].positionFraction, voices[v].positionFraction) << v;
      const int32_t now[4] = {EchoWriteLeft[v], EchoReadLeft[v], EchoWriteRight[v], EchoReadRight[v]};
      EXPECT_EQ(std::memcmp(now, indices + 4 * v, sizeof now), 0) << v;
      EXPECT_EQ(std::memcmp(EchoLineLeft[v], lines[2 * v].data(), EchoLineLength * sizeof(float)), 0) << v;
      EXPECT_EQ(std::memcmp(EchoLineRight[v], lines[2 * v + 1].data(), EchoLineLength * sizeof(float)), 0) << v;
    }
  }
  std::vector<uint8_t> bytes;
  const uint8_t* ramp0 = nullptr;
};

TEST_F(MixerTest, StepFromPeriod) {
  struct Case {
    uint32_t period;
    int32_t whole, fraction;
  };
  const Case cases[] = {{1, 80, 0},      {40, 2, 0},      {80, 1, 0},  {113, 0, 46397},
                        {428, 0, 12249}, {856, 0, 6124},  {0, 0, 0},   {0x10000 + 80, 1, 0}};
  for (const Case& c : cases) {
    VoiceRegisters v{};
    v.stepPeriod = 7;
    v.period = c.period;
    ApplyPeriodAndVolume(v);
    EXPECT_EQ(v.stepWhole, c.whole) << c.period;
    EXPECT_EQ(v.stepFraction, c.fraction) << c.period;
    EXPECT_EQ(v.latchedPeriod, static_cast<uint16_t>(c.period));
  }
  // An unchanged period leaves the step and the position alone.
  VoiceRegisters v{};
  v.period = 428;
  ApplyPeriodAndVolume(v);
  v.stepFraction = 1;
  v.positionFraction = 999;
  ApplyPeriodAndVolume(v);
  EXPECT_EQ(v.stepFraction, 1);
  EXPECT_EQ(v.positionFraction, 999u);
}

TEST_F(MixerTest, VolumeIsLimitedTo64) {
  const int32_t volumes[] = {0, 1, 64, 65, 127, -1, -128};
  const uint16_t mixed[] = {0, 1, 64, 64, 64, 64, 64};
  for (int i = 0; i < 7; ++i) {
    VoiceRegisters v{};
    v.volume = volumes[i];
    ApplyPeriodAndVolume(v);
    EXPECT_EQ(v.mixVolume, mixed[i]) << volumes[i];
  }
}

TEST_F(MixerTest, FirstValueAfterStartAndAfterTheSwitch) {
  // Step 1 byte per frame over a 2-word part from byte 8, reload from byte 40.
  Play(2, 8, 2, 80);
  Voices[2].sampleStart = ramp0 + 40;
  Voices[2].sampleLength = 1;
  LoadVoiceSample(Voices[2]);  // playing: only the reload part changes
  int16_t frames[2 * 6];
  MixVoices(frames, 6);
  // Reads bytes 9, 10, 11, then the switch reads 40 itself, then 41, 40.
  const int expected[] = {9, 10, 11, 40, 41, 40};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frames[2 * i], DryLeft(expected[i])) << i;
}

TEST_F(MixerTest, PartsOfZeroWordsAndStepsOfZero) {
  // A zero-length part is one byte; period 0 never moves.
  Play(2, 20, 0, 0);
  EXPECT_EQ(Voices[2].partLength, 1);
  int16_t frames[2 * 4];
  MixVoices(frames, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frames[2 * i], DryLeft(20));
  EXPECT_EQ(Voices[2].position, ramp0 + 20);
}

TEST_F(MixerTest, StartAndStopKeepPositionFraction) {
  Play(2, 0, 8, 428);
  int16_t frames[2 * 3];
  MixVoices(frames, 3);
  const uint32_t fraction = Voices[2].positionFraction;
  const uint8_t* position = Voices[2].position;
  Voices[2].sampleStart = ramp0 + 30;
  StartVoice(Voices[2]);  // playing: only the reload part changes
  EXPECT_EQ(Voices[2].position, position);
  EXPECT_EQ(Voices[2].reloadStart, ramp0 + 30);
  StopVoice(Voices[2]);
  StartVoice(Voices[2]);
  EXPECT_EQ(Voices[2].position, ramp0 + 30);
  EXPECT_EQ(Voices[2].positionFraction, fraction);
}

TEST_F(MixerTest, EveryFrameStartsFromSilence) {
  int16_t frames[2 * 16];
  std::memset(frames, 0x55, sizeof frames);
  MixVoices(frames, 16);
  for (int16_t s : frames) EXPECT_EQ(s, 0);
  // Silence at volume 0 still advances the voice and its lines.
  Play(0, 0, 16, 80, 0);
  const int32_t write = EchoWriteLeft[0];
  MixVoices(frames, 16);
  for (int16_t s : frames) EXPECT_EQ(s, 0);
  EXPECT_EQ(Voices[0].position, ramp0 + 16);
  EXPECT_EQ(EchoWriteLeft[0], write + 16);
}

TEST_F(MixerTest, SumSaturatesInsteadOfWrapping) {
  // Voices 0 and 1 each hear 0.4 x 1.5 = 0.6 (19660) from their right line:
  // together 39320, past the 16-bit limit. The sum holds at the limit.
  struct Case {
    float line;
    int16_t right;
  };
  const Case cases[] = {{1.5f, 32767}, {-1.5f, -32768}, {0.5f, 13106}};
  for (const Case& c : cases) {
    ASSERT_EQ(LoadFixture(bytes), 1);
    for (int v = 0; v < 2; ++v) {
      Voices[v].sampleStart = &SilentByte;
      Voices[v].sampleLength = 0;
      StartVoice(Voices[v]);
      EchoLineRight[v][EchoReadRight[v]] = c.line;
    }
    int16_t frame[2];
    MixVoices(frame, 1);
    EXPECT_EQ(frame[1], c.right) << c.line;
  }
}

// The mixer against the rule written out frame by frame: every voice in
// turn advances (fraction first), switches to the reload part at the part
// end, looks its value up, pans, passes both echo lines and is added with
// saturation. Steps from 80 bytes a frame down to none, parts from one byte
// on, echo indices that wrap inside the mix, and regions of odd lengths.
TEST_F(MixerTest, MixMatchesTheFrameByFrameRule) {
  struct VoiceSetup {
    int from, words;
    uint32_t period;
    int32_t volume;
  };
  struct Case {
    VoiceSetup voices[4];
    int32_t fromLineEnd[4];  // each voice's left write index, this far before the end
  };
  const Case cases[] = {
      // 80 bytes a frame through a 4-byte part (a switch every frame), a
      // step of exactly one byte that lands on the part end, step 0, and a
      // one-byte part.
      {{{8, 2, 1, 64}, {0, 32, 80, 50}, {5, 4, 0, 64}, {40, 0, 428, 64}}, {5, 600, 88193, 8}},
      // Fractional steps through long and short parts, softer volumes.
      {{{0, 30, 113, 33}, {3, 1, 856, 64}, {10, 20, 40, 7}, {60, 2, 200, 64}}, {4, 1, 2048, 513}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(LoadFixture(bytes), 1);
    for (int v = 0; v < 4; ++v) {
      const VoiceSetup& setup = c.voices[v];
      Play(v, setup.from, setup.words, setup.period, setup.volume);
      // A different part to go on with after the first.
      Voices[v].sampleStart = ramp0 + 20;
      Voices[v].sampleLength = 3;
      LoadVoiceSample(Voices[v]);
      EchoWriteLeft[v] = EchoLineLength - c.fromLineEnd[v];
      EchoWriteRight[v] = EchoLineLength - c.fromLineEnd[(v + 1) % 4];
      SetEchoDelay(EchoDelayLeft[v], EchoReadLeft[v], EchoWriteLeft[v]);
      SetEchoDelay(EchoDelayRight[v], EchoReadRight[v], EchoWriteRight[v]);
      for (int32_t i = 0; i < EchoLineLength; ++i) {
        EchoLineLeft[v][i] = static_cast<float>((i * 7 + v) % 97 - 48) / 10.0f;
        EchoLineRight[v][i] = static_cast<float>((i * 5 + v) % 89 - 44) / 10.0f;
      }
    }
    ExpectMixMatchesRule();
  }
}

TEST(Echo, DelaysFromFractions) {
  struct Case {
    float fraction;
    int32_t read;
  };
  const Case cases[] = {{0.25f, 66151}, {0.15f, 74971}, {0.0f, 1}, {1.0f, 1}, {0.5f, 44101}};
  for (const Case& c : cases) {
    int32_t read = -5;
    const int32_t write = 1;
    SetEchoDelay(c.fraction, read, write);
    EXPECT_EQ(read, c.read) << c.fraction;
  }
}

TEST(Echo, RepeatsAtTheDelayAndDecays) {
  // An impulse through a left line (0.5 s) and a right line (0.3 s).
  struct Case {
    float delay;
    int32_t samples;
  };
  const Case cases[] = {{0.25f, 22050}, {0.15f, 13230}, {0.0f, 88200}};
  for (const Case& c : cases) {
    std::vector<float> line(88200, 0.0f);
    int32_t write = 1, read = 0;
    SetEchoDelay(c.delay, read, write);
    std::vector<float> out;
    for (int i = 0; i < 3 * c.samples + 1 && i < 2 * 88200 + 2; ++i)
      out.push_back(EchoStep(i == 0 ? 1.0f : 0.0f, 0.4f, line.data(), write, read, 0.6f));
    EXPECT_EQ(out[0], 1.0f);
    const float first = static_cast<float>(1.0 * 0.4f);
    EXPECT_EQ(out[c.samples], first) << c.delay;
    EXPECT_EQ(out[c.samples - 1], 0.0f);
    EXPECT_EQ(out[c.samples + 1], 0.0f);
    if (2 * c.samples < static_cast<int>(out.size())) {
      // Written back at 0.6 and heard at 0.4: 0.24 of the previous repeat.
      const float second =
          static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(first) * 0.6f)) * 0.4f);
      EXPECT_EQ(out[2 * c.samples], second);
    }
    EXPECT_GE(read, 0);
    EXPECT_LT(read, 88200);
  }
}

TEST_F(MixerTest, VoiceTwoPlaysDryTheOthersEcho) {
  // A short click on each voice in turn; count frames with sound after it.
  for (int v = 0; v < 4; ++v) {
    ASSERT_EQ(LoadFixture(bytes), 1);
    Play(v, 60, 1, 80);  // one frame of byte 61, then silence
    Voices[v].sampleStart = &SilentByte;
    Voices[v].sampleLength = 0;
    LoadVoiceSample(Voices[v]);
    std::vector<int16_t> frames(2 * 23000);
    MixVoices(frames.data(), 23000);
    const bool left = frames[2 * 22051] != 0 || frames[2 * 22050] != 0;
    const bool right = frames[2 * 13231 + 1] != 0 || frames[2 * 13230 + 1] != 0;
    EXPECT_EQ(left, v != 2) << v;
    EXPECT_EQ(right, v != 2) << v;
  }
}

// The ticks fall on the same frames however the regions are cut. Each tick
// switches voice 2 (held on one byte by period 0) between silent and full,
// so the output shows exactly where the ticks fell.
TEST_F(MixerTest, TicksEvery882FramesWhateverTheRegions) {
  static int ticks;
  struct Case {
    const char* name;
    std::vector<uint32_t> regions;  // in bytes
  };
  const Case cases[] = {
      {"882", {882 * 4, 882 * 4, 100 * 4}},
      {"1 + 881", {4, 881 * 4, 4, 881 * 4, 100 * 4}},
      {"441 + 441", {441 * 4, 441 * 4, 441 * 4, 441 * 4, 100 * 4}},
      {"trailing bytes", {3, 7, 882 * 4 - 2, 882 * 4 + 1, 100 * 4}},
      {"one late pass", {1864 * 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadFixture(bytes), 1);
    Play(2, 40, 1, 0, 0);
    ticks = 0;
    TickCallback = [] {
      ++ticks;
      Voices[2].volume = ticks % 2 ? 64 : 0;
      ApplyPeriodAndVolume(Voices[2]);
    };
    std::vector<int16_t> out(2 * 1864, 99);
    size_t frame = 0;
    for (uint32_t bytes : c.regions) {
      FillAudio(reinterpret_cast<uint8_t*>(out.data() + 2 * frame), bytes);
      frame += bytes / 4;
    }
    ASSERT_EQ(frame, 1864u);
    EXPECT_EQ(ticks, 3);
    for (size_t f = 0; f < 1864; ++f) {
      const bool loud = f < 882 || f >= 1764;
      ASSERT_EQ(out[2 * f], loud ? DryLeft(40) : 0) << "frame " << f;
    }
  }
}

TEST(FillAudio, SameBytesHoweverTheRegionsAreCut) {
  const std::vector<uint8_t> bytes = SongFixture().Build();
  std::vector<uint8_t> reference;
  // 11024 frames: a pass that comes just short of a whole turn of the buffer.
  const uint32_t steps[] = {882 * 4, 4, 441 * 4, 1764 * 4, 37 * 4, 11024 * 4};
  for (uint32_t step : steps) {
    ASSERT_EQ(LoadFixture(bytes), 1);
    StartMusic();
    const std::vector<uint8_t> out = RenderThroughStream(3 * 44100, step);
    if (reference.empty())
      reference = out;
    else {
      size_t first = 0;
      while (first < out.size() && out[first] == reference[first]) ++first;
      EXPECT_EQ(first, out.size()) << "step " << step;
    }
  }
}

TEST(FillAudio, LessThanAFrameDoesNothing) {
  ClearMixer();
  static int ticks;
  ticks = 0;
  TickCallback = [] { ++ticks; };
  uint8_t region[3] = {7, 7, 7};
  FillAudio(region, 3);
  FillAudio(region, 0);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(region[0], 7);
}

}  // namespace
