// Bad sources and what the compiler says about them: always the file, the
// line (where there is one) and what is wrong, and never any bytes.

#include <gtest/gtest.h>

#include <string>

#include "tools/zem-modc/modc.h"

namespace {

// A good source, one block per line group; each case below replaces one
// piece of it. Lines: 1 sample, 4 waveform, 7 freqmacro, 9 instrument,
// 12 pattern, 15 song.
const char* Good =
    "sample 0 s\n"                        // 1
    "  words 4\n"                         // 2
    "  layer sine freq 100\n"             // 3
    "waveform 1 w\n"                      // 4
    "  words 8\n"                         // 5
    "  shape square\n"                    // 6
    "freqmacro 0 f\n"                     // 7
    "  set w 0 end\n"                     // 8
    "instrument 0 i\n"                    // 9
    "  freq f\n"                          // 10
    "  volume 64 end\n"                   // 11
    "pattern 0 p\n"                       // 12
    "  00 C-2 00\n"                       // 13
    "song\n"                              // 14
    "  00 00 00 00 00\n";                 // 15

// Changes only the first occurrence of what; when it is absent, the returned text is not the good
// source, so the case fails its place and message checks instead of quietly testing the unchanged
// good source.
std::string Replace(const std::string& what, const std::string& with) {
  std::string s = Good;
  size_t at = s.find(what);
  if (at == std::string::npos) return "replacement not found: " + what;
  return s.replace(at, what.size(), with);
}

// 63 note offsets: with "set w" and "end" a macro of 66 bytes.
std::string LongOffsets() {
  // Gives " 0 1 ... 62", each number preceded by a space, for splicing between "set w" and " end".
  std::string s;
  for (int i = 0; i < 63; i++) {
    s += ' ';
    s += std::to_string(i);
  }
  return s;
}

// n layer lines, the first replacing the good source's one on line 3.
std::string LayerLines(int n) {
  std::string s = "layer sine freq 100";
  for (int i = 1; i < n; i++) s += "\n  layer sine freq 100";
  return s;
}

// Each bad case is a single change to this source, so this test shows the refusals below come from
// that change alone.
TEST(CompileErrors, GoodSourceCompiles) {
  CompileResult r = CompileModuleSource(Good, "good.song");
  EXPECT_TRUE(r.ok) << r.error;
}

TEST(CompileErrors, EachBadSourceNamesLineAndFault) {
  struct Case {
    std::string source;
    const char* where;    // "file:line:" prefix expected
    const char* message;  // part of the message
  } cases[] = {
      {"bogus 1\n" + std::string(Good), "bad.song:1:", "outside any block"},
      {Replace("pattern 0 p", "pattern 1 p"), "bad.song:12:", "pattern 1 where pattern 0 comes next"},
      {Replace("waveform 1 w", "waveform 2 w"), "bad.song:4:", "waveform 2 where waveform 1 comes next"},
      {Replace("waveform 1 w", "waveform 1 s"), "bad.song:4:", "the name 's' is already used"},
      {std::string(Good) + "channels 5\n", "bad.song:16:", "channel count 5 is out of range 4 to 4"},
      {Replace("  words 4", "  words 4 \xC3\xA9"), "bad.song:2:", "plain ASCII"},
      // Pattern rows.
      {Replace("00 C-2 00", "00 H-2 00"), "bad.song:13:", "a pattern row starts with a note"},
      {Replace("00 C-2 00", "00 C-2 .."), "bad.song:13:", "a note needs an instrument"},
      {Replace("00 C-2 00", "00 --- 00"), "bad.song:13:", "an instrument number without a note"},
      {Replace("00 C-2 00", "05 C-2 00"), "bad.song:13:", "row number 05 where row 0 comes next"},
      {Replace("00 C-2 00", "00 C-2 64"), "bad.song:13:", "instrument 64 is out of range 0 to 63"},
      {Replace("00 C-2 00", "00 C-2 00 wobble"), "bad.song:13:", "unknown effect 'wobble'"},
      {Replace("00 C-2 00", "00 C-2 00 porta+32"), "bad.song:13:", "portamento speed 32 is out of range 1 to 31"},
      {Replace("00 C-2 00", "00 ==="), "bad.song:13:", "cannot end on row 0"},
      {Replace("00 C-2 00", "00 C-2 00 porta+3\n  01 D-2 00"), "bad.song:14:",
       "is also the portamento speed of the row before"},
      // Song table.
      {Replace("00 00 00 00 00", "00 00 00 00 01"), "bad.song:15:", "plays pattern 1, but there are only 1"},
      {Replace("00 00 00 00 00", "00 00 00 00 00:0:3"), "bad.song:15:", "asks for instrument 3, which does not exist"},
      {Replace("00 00 00 00 00", "00 00 00"), "bad.song:15:", "needs one PATTERN"},
      {Replace("00 00 00 00 00", "00 00 00 00 00:1:2:3"), "bad.song:15:", "more than three parts"},
      {Replace("00 00 00 00 00", "00 00 00 00 00:200"), "bad.song:15:", "note transpose 200 is out of range"},
      {Replace("  00 00 00 00 00\n", ""), "bad.song:14:", "the song table has no positions"},
      // Frequency macros.
      {Replace("set w 0 end", "set w 0"), "bad.song:8:", "runs past its last command"},
      {Replace("set w 0 end", "set w end"), "bad.song:8:", "must be followed by a note offset"},
      {Replace("set w 0 end", "set nothing 0 end"), "bad.song:8:", "no sample or waveform is named 'nothing'"},
      {Replace("set w 0 end", "set 2 0 end"), "bad.song:8:", "sample or waveform 2 does not exist"},
      {Replace("set w 0 end", "set w =97 end"), "bad.song:8:", "has the byte of a command"},
      {Replace("set w 0 end", "set w 0 hold 0 end"), "bad.song:8:", "hold 0 is out of range 1 to 255"},
      {Replace("set w 0 end", "set w 0 loop nowhere"), "bad.song:8:", "no label 'nowhere'"},
      {Replace("set w 0 end", "set w 0 jump 1"), "bad.song:8:", "frequency macro 1 does not exist"},
      {Replace("set w 0 end", "set w 0 end\nfreqmacro 1 g\n  again: jump g"), "bad.song:10:",
       "loops without ever taking a note offset"},
      {Replace("set w 0 end", "set w" + LongOffsets() + " end"), "bad.song:8:", "longer than 64 bytes"},
      // Instruments.
      {Replace("volume 64 end", "volume 65 end"), "bad.song:11:", "volume 65 is out of range 0 to 64"},
      {Replace("volume 64 end", "volume 64"), "bad.song:11:", "runs past its last byte"},
      {Replace("volume 64 end", "volume top: loop top"), "bad.song:11:", "loops without a volume"},
      {Replace("volume 64 end", "volume 64 slide 0 3 end"), "bad.song:11:", "a slide of speed 0 does nothing"},
      {Replace("  freq f\n", ""), "bad.song:9:", "has no 'freq' line"},
      {Replace("  freq f", "  freq g"), "bad.song:10:", "no frequency macro is named 'g'"},
      {Replace("  freq f", "  vibratto 1 2 3"), "bad.song:10:", "unknown instrument setting 'vibratto'"},
      // Samples and waveforms.
      {Replace("  words 4\n  layer", "  layer"), "bad.song:1:", "needs 'words N'"},
      {Replace("layer sine freq 100", "layer sine freq 100\n  repeat 6 2"), "bad.song:1:", "runs past its end"},
      {Replace("layer sine freq 100", "layer chirp freq 100"), "bad.song:3:", "unknown layer wave 'chirp'"},
      {Replace("layer sine freq 100", "layer sine freq 1e5"), "bad.song:3:", "freq must be a number"},
      {Replace("  shape square", "  shape values 1 2 3"), "bad.song:6:", "has 3 values; 8 words need 16"},
      {Replace("  shape square", "  shape pulse 0"), "bad.song:6:", "pulse width 0 is out of range"},
      {Replace("  words 4", "  words 99999999999"), "bad.song:2:", "sample length in words 99999999999 is out of range"},
      {Replace("layer sine freq 100", LayerLines(17)), "bad.song:19:", "a sample has at most 16 layers"},
      {Replace("  words 8", "  words 256"), "bad.song:5:", "waveform length in words 256 is out of range 1 to 255"},
  };
  // Each refusal must leave ok false and the bytes empty, start its error with "bad.song:line:"
  // (rfind at position 0 tests the prefix) and contain the message.
  for (const Case& c : cases) {
    CompileResult r = CompileModuleSource(c.source, "bad.song");
    EXPECT_FALSE(r.ok) << "accepted, expected: " << c.message;
    EXPECT_TRUE(r.bytes.empty()) << c.message;
    EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << "error: " << r.error << "\nexpected place: " << c.where;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "error: " << r.error << "\nexpected: " << c.message;
  }
}

// Portamento on the last row would take its speed from the next pattern in
// the file, so the compiler refuses it.
TEST(CompileErrors, PortamentoOnRow31) {
  std::string rows;
  for (int r = 0; r < 31; r++) rows += "  --- ..\n";
  rows += "  C-2 00 porta+1\n";
  CompileResult r = CompileModuleSource(Replace("  00 C-2 00\n", rows), "bad.song");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("bad.song:44: portamento cannot start on row 31"), std::string::npos) << r.error;
}

}  // namespace
