/*
 * Builds the byte image of an "FC20" module from a Fixture, supplies ready-made fixtures for the
 * tests, and loads and renders them on the virtual sound device. Fixture::Build writes the header
 * counts first and then each section in a fixed order, so a test that edits a fixture's vectors
 * must keep them consistent before calling it. LoadFixture resets the stream and the player before
 * each load. RenderThroughStream then pulls mixed bytes in passes, and Fnv1a folds a render into
 * one number for comparison.
 */
#include "tests/music/fixture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"

namespace {

// Writes the low byte first and keeps only the low 16 bits of v, so 0x1234 lands as 0x34, 0x12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
// Writes two little-endian halves, low half first, so 0x00010002 lands as 02 00 01 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Fills 2 * words bytes with from, from + step, and so on, and the cast wraps anything outside
// -128..127. For example, Ramp(16, -64, 4) gives 32 bytes rising from -64 to 60.
std::vector<int8_t> Ramp(int words, int from, int step) {
  std::vector<int8_t> w(2 * words);
  for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<int8_t>(from + step * static_cast<int>(i));
  return w;
}

// Sets the first half of the 2 * words bytes to level and the second half to -level, so Square(8,
// 50) is eight 50s followed by eight -50s.
std::vector<int8_t> Square(int words, int8_t level) {
  std::vector<int8_t> w(2 * words);
  for (size_t i = 0; i < w.size(); ++i) w[i] = i < w.size() / 2 ? level : static_cast<int8_t>(-level);
  return w;
}

}  // namespace

// Each count goes into a single header byte, so every vector must hold fewer than 256 entries for
// the header to match the sections that follow.
std::vector<uint8_t> Fixture::Build() const {
  const size_t L = patternNumbers.size();
  std::vector<uint8_t> out = {'F', 'C', '2', '0', channels,
                              static_cast<uint8_t>(L),
                              static_cast<uint8_t>(notes.size()),
                              static_cast<uint8_t>(samples.size()),
                              static_cast<uint8_t>(waveforms.size()),
                              static_cast<uint8_t>(freqMacros.size()),
                              static_cast<uint8_t>(volumeMacros.size())};
  // Writes one 12-byte table entry per sample: the length in words, the unused field, then the
  // repeat start and repeat length as 32-bit values, all little-endian.
  for (const FixtureSample& s : samples) {
    Put16(out, static_cast<uint32_t>(s.data.size() / 2));
    Put16(out, s.unused);
    Put32(out, static_cast<uint32_t>(s.repeatStart));
    Put32(out, static_cast<uint32_t>(s.repeatLength));
  }
  // Writes one byte per waveform holding its length in words, so each waveform's byte count should
  // be even and at most 510.
  for (const auto& w : waveforms) out.push_back(static_cast<uint8_t>(w.size() / 2));
  // The layout is channel-major and always covers four channels whatever the channels field says:
  // each channel gets all L pattern numbers, then all L note transposes, then all L sound
  // transposes.
  for (int c = 0; c < 4; ++c) {
    for (size_t p = 0; p < L; ++p) out.push_back(patternNumbers[p][c]);
    for (size_t p = 0; p < L; ++p) out.push_back(static_cast<uint8_t>(noteTransposes[p][c]));
    for (size_t p = 0; p < L; ++p) out.push_back(static_cast<uint8_t>(soundTransposes[p][c]));
  }
  for (size_t p = 0; p < L; ++p) out.push_back(speeds[p]);
  // The 32-byte patterns, 64-byte macros, sample bytes, waveform bytes and the 8-byte default
  // block follow with no padding between them.
  for (const Pattern& n : notes) out.insert(out.end(), n.begin(), n.end());
  for (const Pattern& i : infos) out.insert(out.end(), i.begin(), i.end());
  for (const Macro& m : freqMacros) out.insert(out.end(), m.begin(), m.end());
  for (const Macro& m : volumeMacros) out.insert(out.end(), m.begin(), m.end());
  for (const FixtureSample& s : samples)
    for (int8_t b : s.data) out.push_back(static_cast<uint8_t>(b));
  for (const auto& w : waveforms)
    for (int8_t b : w) out.push_back(static_cast<uint8_t>(b));
  out.insert(out.end(), defaultBlock.begin(), defaultBlock.end());
  return out;
}

// Accepts at most 64 bytes; they are copied in order and every later byte is fill.
Macro MakeMacro(std::initializer_list<uint8_t> bytes, uint8_t fill) {
  Macro m;
  m.fill(fill);
  size_t i = 0;
  for (uint8_t b : bytes) m[i++] = b;
  return m;
}

// Bytes 0 to 4 form the header and the sequence starts at byte 5, so it can hold at most 59 bytes;
// everything after it stays 0xE1.
Macro MakeInstrument(uint8_t volumeSpeed, uint8_t freqMacro, std::initializer_list<uint8_t> sequence,
                     uint8_t vibratoSpeed, uint8_t vibratoDepth, uint8_t vibratoDelay) {
  Macro m;
  m.fill(0xE1);
  m[0] = volumeSpeed;
  m[1] = freqMacro;
  m[2] = vibratoSpeed;
  m[3] = vibratoDepth;
  m[4] = vibratoDelay;
  size_t i = 5;
  for (uint8_t b : sequence) m[i++] = b;
  return m;
}

Fixture MinimalFixture() {
  Fixture f;
  f.AddPosition({0, 0, 0, 0});
  f.AddPattern({});
  f.waveforms.push_back(Ramp(16, -64, 4));
  f.freqMacros.push_back(MakeMacro({0xE2, 0, 0x00, 0xE1}));
  f.volumeMacros.push_back(MakeInstrument(1, 0, {64, 0xE1}));
  return f;
}

// Only row 0 of pattern 0's notes is set. Its info byte stays 0, which selects instrument 0, and
// the five new waveforms replace the ramp.
Fixture NoteFixture(std::vector<Macro> freqMacros, Macro instrument) {
  Fixture f = MinimalFixture();
  f.freqMacros = std::move(freqMacros);
  f.volumeMacros = {instrument};
  Pattern n{};
  n[0] = 24;
  f.notes[0] = n;
  f.speeds[0] = 1;
  f.waveforms = {std::vector<int8_t>(32, 1), std::vector<int8_t>(32, 2), std::vector<int8_t>(16, 3),
                 std::vector<int8_t>(16, 4), std::vector<int8_t>(16, 5)};
  return f;
}

// The sections add up to 19290 bytes: 11 + 48 + 23 + 912 + 76 + 1600 + 960 + 1280 + 13748 + 624 +
// 8. Here 6874 sample words make 13748 bytes, and 16 waveforms of 32 bytes plus 7 of 16 bytes make
// 624.
Fixture EmbeddedShapeFixture() {
  Fixture f;
  for (int p = 0; p < 76; ++p) f.AddPosition({0, 0, 0, 0});
  for (int n = 0; n < 25; ++n) f.AddPattern({});
  const int lengths[4] = {1096, 1178, 1500, 3100};
  for (int length : lengths) {
    FixtureSample s;
    s.data = std::vector<int8_t>(2 * length, 0);
    s.repeatStart = 0;
    s.repeatLength = 1;
    f.samples.push_back(s);
  }
  for (int j = 0; j < 23; ++j) f.waveforms.push_back(Square(j < 16 ? 16 : 8, 40));
  for (int m = 0; m < 15; ++m) f.freqMacros.push_back(MakeMacro({0xE2, 4, 0, 0xE1}));
  for (int m = 0; m < 20; ++m) f.volumeMacros.push_back(MakeInstrument(1, 0, {64, 0xE1}));
  return f;
}

Fixture SongFixture() {
  Fixture f;
  // Slots: 0 a looped noise-like sample; 1 square; 2 saw; 3 soft square.
  FixtureSample noise;
  // A fixed seed keeps the noise identical on every run, which the render hashes depend on; bits
  // 16 to 23 of each state become one sample byte.
  uint32_t seed = 12345;
  for (int i = 0; i < 600; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise.data.push_back(static_cast<int8_t>((seed >> 16) & 0xFF));
  }
  noise.repeatStart = 400;
  noise.repeatLength = 100;
  f.samples.push_back(noise);
  f.waveforms.push_back(Square(16, 100));
  f.waveforms.push_back(Ramp(16, -128, 8));
  f.waveforms.push_back(Square(8, 50));

  // Frequency macros: 0 plain square; 1 arpeggio on the saw; 2 drum sweep on
  // the sample with a bend; 3 soft square with vibrato and a hold.
  f.freqMacros.push_back(MakeMacro({0xE2, 1, 0x00, 0xE1}));
  f.freqMacros.push_back(MakeMacro({0xE2, 2, 0x00, 0x0C, 0x07, 0xE0, 0x02}));
  f.freqMacros.push_back(MakeMacro({0xE2, 0, 0xA4, 0xEA, 0x05, 0x08, 0x98, 0xE1}));
  f.freqMacros.push_back(MakeMacro({0xE2, 3, 0x00, 0xE3, 0x02, 0x04, 0xE8, 0x05, 0x0C, 0xE1}));

  // Instruments: lead, arp with a slide down, drum, pad with a loop.
  f.volumeMacros.push_back(MakeInstrument(1, 0, {64, 60, 56, 52, 48, 0xE1}, 2, 3, 6));
  f.volumeMacros.push_back(MakeInstrument(2, 1, {50, 0xEA, 0xFF, 20, 0xE1}));
  f.volumeMacros.push_back(MakeInstrument(1, 2, {64, 48, 32, 16, 8, 0, 0xE1}));
  f.volumeMacros.push_back(MakeInstrument(3, 3, {20, 30, 40, 0xE8, 4, 36, 32, 0xE0, 9}, 1, 2, 0));

  // The lead plays the eight melody notes on rows 0, 4, and so on up to 28. The arpeggio plays on
  // every eighth row, the drum on every fourth, and the pad on rows 0 and 16.
  Pattern leadN{}, leadI{}, arpN{}, arpI{}, drumN{}, drumI{}, padN{}, padI{};
  const uint8_t melody[8] = {24, 27, 31, 29, 27, 24, 22, 24};
  for (int r = 0; r < 8; ++r) {
    leadN[4 * r] = melody[r];
    leadI[4 * r] = 0;
  }
  leadI[9] = 0x80;  // portamento from the next info byte
  leadI[10] = 0x02;
  leadI[13] = 0x40;
  for (int r = 0; r < 32; r += 8) {
    arpN[r] = 36;
    arpI[r] = 1;
  }
  for (int r = 0; r < 32; r += 4) {
    drumN[r] = 12;
    drumI[r] = 2;
  }
  padN[0] = 12;
  padI[0] = 3;
  padN[16] = 15;
  padI[16] = 3;
  Pattern shortN = leadN;
  shortN[24] = 0x49;  // ends the pattern early
  f.AddPattern(leadN, leadI);
  f.AddPattern(arpN, arpI);
  f.AddPattern(drumN, drumI);
  f.AddPattern(padN, padI);
  f.AddPattern(shortN, leadI);
  // Position 1 puts the early-ending pattern 4 on channel 0 at speed 4 and transposes channels 0,
  // 1 and 3 up by 5. Position 2 goes back to patterns 0 to 3 at speed 3.
  f.AddPosition({0, 1, 2, 3});
  f.AddPosition({4, 1, 2, 3}, 4);
  f.noteTransposes.back() = {5, 5, 0, 5};
  f.AddPosition({0, 1, 2, 3}, 3);
  f.soundTransposes.back() = {0, 0, 0, 0};
  return f;
}

// Stops the stream before clearing the player, and sets both virtual-device failure settings back
// to 0 so that a setting left by an earlier test does not carry into this load.
int LoadFixture(const std::vector<uint8_t>& bytes) {
  StopAudioStream();
  ClearPlayerState();
  VirtualSoundFailOpen(0);
  VirtualSoundFailLocks(0);
  return LoadModuleBytes(bytes.data(), bytes.size(), nullptr);
}

// Uses four bytes per frame, and each pass takes at most step bytes. The default 1764 bytes is 441
// frames, so 4410 frames take exactly ten passes; any remainder gets a shorter last pass.
std::vector<uint8_t> RenderThroughStream(uint32_t frames, uint32_t step) {
  std::vector<uint8_t> out(static_cast<size_t>(frames) * 4);
  size_t done = 0;
  while (done < out.size()) {
    const uint32_t bytes = static_cast<uint32_t>(std::min<size_t>(step, out.size() - done));
    VirtualSoundPlay(bytes, AudioPass, out.data() + done);
    done += bytes;
  }
  return out;
}

// Starts from the 64-bit FNV offset basis, then for each byte xors it in and multiplies by the FNV
// prime, wrapping modulo 2^64.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}
