// Reads the module source text into plain records (source_model.h): cuts the
// text into lines and tokens, groups the lines into blocks and reads the
// pattern rows and the song table. Macros, volume sequences and sample
// recipes are kept as tokens here and assembled later.

#include "music/module_format.h"
#include "tools/zem-modc/source_model.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

// Never returns. The error travels as an exception carrying its source line, so a reader nested at
// any depth can stop the whole read without passing a status back up.
void Fail(int line, const std::string& message) { throw CompileError{line, message}; }

// ---------------------------------------------------------------------------
// Numbers

bool ParseInteger(const std::string& text, long& value) {
  // Text over 24 characters is refused before any digit is looked at. A leading '+' or '-' is
  // taken first, so "-$10" reads as -16.
  if (text.empty() || text.size() > 24) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  int base = 10;
  if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '$') {
    base = 16;
    i += 1;
  }
  // A sign or prefix with nothing after it, such as "-", "0x" or "$", is not a number.
  if (i >= text.size()) return false;
  // Accumulated in 64 bits and held at 2^31, so that a long number is
  // reported as out of range instead of overflowing.
  int64_t v = 0;
  for (; i < text.size(); i++) {
    int c = (unsigned char)text[i], d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // The accumulator saturates at 2^31. For example, "99999999999" stops there instead of
    // wrapping, and so it lands outside any range a caller asks for.
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  // A saturated negative value is exactly -2^31, so "-2147483648" parses exactly. A saturated
  // positive value becomes 2^31-1, which still fails any range below that. A plain example: "$1F"
  // gives 1*16+15 = 31.
  value = (long)(negative ? -v : v == 0x80000000LL ? 0x7FFFFFFF : v);
  return true;
}

// Parses first and then checks the range. Both failures name the token's own line and quote its
// text as written, so "0x20" is reported as "0x20", not as 32.
long ExpectInteger(const Token& token, long low, long high, const char* what) {
  long v;
  if (!ParseInteger(token.text, v))
    Fail(token.line, std::string(what) + " must be a whole number, not '" + token.text + "'");
  if (v < low || v > high)
    Fail(token.line, std::string(what) + " " + token.text + " is out of range " + std::to_string(low) + " to " +
                         std::to_string(high));
  return v;
}

double ExpectReal(const Token& token, double low, double high, const char* what) {
  const std::string& t = token.text;
  // Only digits, '.', '+' and '-' are let through to strtod. This keeps out what strtod would
  // otherwise accept, such as "inf", "nan", hex floats and exponents.
  bool shape = !t.empty() && t.size() < 32;
  for (char c : t)
    if (!(std::isdigit((unsigned char)c) || c == '.' || c == '-' || c == '+')) shape = false;
  char* end = nullptr;
  errno = 0;
  double v = shape ? std::strtod(t.c_str(), &end) : 0.0;
  // strtod must consume the whole token. For example, "1.2.3" passes the shape test but stops at
  // the second '.', so it is refused.
  if (!shape || end == t.c_str() || *end != 0 || errno != 0)
    Fail(token.line, std::string(what) + " must be a number, not '" + t + "'");
  // The bounds in the message are to_string's six-decimal form cut to 8 characters. For example,
  // 100000.0 shows as "100000.0" and 0.01 shows as "0.010000".
  if (!(v >= low && v <= high))
    Fail(token.line, std::string(what) + " " + t + " is out of range " + std::to_string(low).substr(0, 8) + " to " +
                         std::to_string(high).substr(0, 8));
  return v;
}

// ---------------------------------------------------------------------------
// Lines and tokens

// Splits the text into lines of whitespace-separated tokens. ';' starts a
// comment; '|' is a visual separator and is dropped.
static std::vector<SourceLine> CutLines(const std::string& text) {
  std::vector<SourceLine> lines;
  SourceLine line;
  line.number = 1;
  std::string token;
  bool comment = false;
  auto flushToken = [&] {
    if (!token.empty()) line.tokens.push_back(token);
    token.clear();
  };
  // The loop runs one step past the end and treats that step as a newline. This flushes the last
  // line even when the text has no final newline.
  for (size_t i = 0; i <= text.size(); i++) {
    char c = i < text.size() ? text[i] : '\n';
    if (c == '\n') {
      flushToken();
      // Lines left without tokens are dropped, but the counter still advances, so every kept line
      // keeps its line number in the file. Every kept line has at least one token, which later
      // readers rely on when they take tokens[0].
      if (!line.tokens.empty()) lines.push_back(line);
      line.tokens.clear();
      line.number++;
      comment = false;
      continue;
    }
    // Once a comment has begun, nothing more on the line is examined. A byte outside plain ASCII
    // is therefore accepted inside a comment and refused anywhere else.
    if (comment) continue;
    if (c == ';') {
      flushToken();
      comment = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '|') {
      // Tokens can be split by '|' as well as by spaces. For example, "C-2|01" gives the two
      // tokens "C-2" and "01".
      flushToken();
    } else if ((unsigned char)c < 32 || (unsigned char)c > 126) {
      Fail(line.number, "unexpected character (code " + std::to_string((unsigned char)c) +
                            "); the source is plain ASCII text");
    } else {
      token += c;
    }
  }
  return lines;
}

static bool IsName(const std::string& t) {
  // A name must begin with a letter or '_'. After that it may contain '-' and '.', so "C-2" also
  // counts as a name, while "3x" does not.
  if (t.empty() || !(std::isalpha((unsigned char)t[0]) || t[0] == '_')) return false;
  for (char c : t)
    if (!(std::isalnum((unsigned char)c) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// Pairs a token with its line's number so that an error about it points at the right line. The
// caller keeps i within the line's tokens.
static Token At(const SourceLine& line, size_t i) { return Token{line.number, line.tokens[i]}; }

// ---------------------------------------------------------------------------
// Pattern rows

// Note names C-0 .. B-9 with sharps (C#2); note number = 12 × octave + semitone.
static bool ParseNoteName(const std::string& t, int& note) {
  if (t.size() != 3) return false;
  // The table holds two characters per semitone, indexed by s. For example, "F#1" matches s=6 and
  // gives 12*1+6 = 18. The letter is uppercased, but the second character must match exactly, so
  // "E#3" is refused.
  static const char* names = "C-C#D-D#E-F-F#G-G#A-A#B-";
  char letter = (char)std::toupper((unsigned char)t[0]);
  for (int s = 0; s < 12; s++) {
    if (names[2 * s] == letter && names[2 * s + 1] == t[1] && std::isdigit((unsigned char)t[2])) {
      note = 12 * (t[2] - '0') + s;
      return note <= 127;
    }
  }
  return false;
}

static bool IsNoteField(const std::string& t) {
  int n;
  return t == "---" || t == "===" || ParseNoteName(t, n);
}

static PatternRow ReadRow(const SourceLine& line, int expectedRow) {
  PatternRow row;
  row.line = line.number;
  size_t i = 0;
  const auto& tk = line.tokens;
  // A leading row number is recognised only when the first token is not a note field and the
  // second token is. For example, in "05 C-2 01" the row is 5; in "C-2 01" it is not.
  if (tk.size() >= 2 && !IsNoteField(tk[0]) && IsNoteField(tk[1])) {
    long r = ExpectInteger(At(line, 0), 0, 31, "row number");
    // Rows cannot be skipped or reordered. Each row's number must equal its index in the pattern.
    if (r != expectedRow)
      Fail(line.number, "row number " + tk[0] + " where row " + std::to_string(expectedRow) + " comes next");
    i = 1;
  }
  if (i >= tk.size() || !IsNoteField(tk[i]))
    Fail(line.number, "a pattern row starts with a note (like C-2 or F#1), '---' for none or '===' for the end, not '" +
                          tk[i < tk.size() ? i : 0] + "'");
  if (tk[i] == "===") row.end = true;
  else if (tk[i] != "---") ParseNoteName(tk[i], row.note);
  i++;
  // Any token that starts with a digit, or is "..", fills the instrument field. Anything else goes
  // on to be read as an effect.
  if (i < tk.size() && (tk[i] == ".." || std::isdigit((unsigned char)tk[i][0]))) {
    if (tk[i] != "..") row.instrument = (int)ExpectInteger(At(line, i), 0, 63, "instrument");
    i++;
  }
  for (; i < tk.size(); i++) {
    const std::string& fx = tk[i];
    // "porta-off" is tested first because it also begins with "porta-" and would otherwise be read
    // as a speed of "off".
    if (fx == "porta-off") {
      row.portamentoOff = true;
    } else if (fx.rfind("porta+", 0) == 0 || fx.rfind("porta-", 0) == 0) {
      Token amount{line.number, fx.substr(6)};
      long v = ExpectInteger(amount, 1, 31, "portamento speed");
      // Upward speeds are stored as N and downward speeds as 32+N. For example, "porta-5" gives
      // 37.
      row.portamento = fx[5] == '+' ? (int)v : 32 + (int)v;
    } else {
      Fail(line.number, "unknown effect '" + fx + "' (known: porta+N, porta-N, porta-off)");
    }
  }
  if (row.note >= 0 && row.instrument < 0) Fail(line.number, "a note needs an instrument number");
  if (row.note < 0 && row.instrument >= 0) Fail(line.number, "an instrument number without a note does nothing");
  if (row.end && (row.instrument >= 0 || row.portamento || row.portamentoOff))
    Fail(line.number, "the end-of-pattern row '===' takes nothing else");
  if (row.end && expectedRow == 0) Fail(line.number, "a pattern cannot end on row 0 (that byte plays as a note)");
  if (row.portamento && expectedRow == 31)
    Fail(line.number, "portamento cannot start on row 31: its speed would come from the next pattern");
  return row;
}

// ---------------------------------------------------------------------------
// Song table

static SongPosition ReadPosition(const SourceLine& line, int expected, int channels) {
  SongPosition pos;
  pos.line = line.number;
  const auto& tk = line.tokens;
  size_t i = 0;
  size_t cells = tk.size();
  // A trailing "speed N" pair is removed before the cells are counted, so the optional position
  // number is detected on the remaining tokens only.
  if (cells >= 2 && tk[cells - 2] == "speed") {
    pos.speed = (int)ExpectInteger(At(line, cells - 1), 0, 255, "speed");
    cells -= 2;
  }
  // With one token more than there are channels, the first token is taken as the position number,
  // and it must equal the position's index.
  if (cells == (size_t)channels + 1) {
    long p = ExpectInteger(At(line, 0), 0, 255, "song position");
    if (p != expected)
      Fail(line.number, "song position " + tk[0] + " where position " + std::to_string(expected) + " comes next");
    i = 1;
  }
  if (cells - i != (size_t)channels)
    Fail(line.number, "a song position needs one PATTERN[:NOTE-TRANSPOSE[:SOUND-TRANSPOSE]] per channel (" +
                          std::to_string(channels) + ")");
  for (int c = 0; c < channels; c++, i++) {
    std::vector<std::string> parts;
    std::string part;
    // Appending a ':' makes the loop flush the last part too. For example, "3:-12:2" becomes
    // pattern 3, note transpose -12, sound transpose 2. In "3::2" the empty middle part fails as
    // not a whole number.
    for (char ch : tk[i] + ":") {
      if (ch == ':') {
        parts.push_back(part);
        part.clear();
      } else {
        part += ch;
      }
    }
    if (parts.size() > 3) Fail(line.number, "song cell '" + tk[i] + "' has more than three parts");
    pos.cells[c].pattern = (int)ExpectInteger(Token{line.number, parts[0]}, 0, 255, "pattern number");
    if (parts.size() > 1)
      pos.cells[c].noteTranspose = (int)ExpectInteger(Token{line.number, parts[1]}, -128, 127, "note transpose");
    if (parts.size() > 2)
      pos.cells[c].soundTranspose = (int)ExpectInteger(Token{line.number, parts[2]}, -128, 127, "sound transpose");
  }
  return pos;
}

// ---------------------------------------------------------------------------
// Blocks

enum BlockKind { NoBlock, SampleBlock, WaveformBlock, FreqMacroBlock, InstrumentBlock, PatternBlock, SongBlock };

// Takes 2 or 3 tokens. A name is registered in the given map together with the block's number plus
// the offset. Samples and waveforms share one map, so they cannot share a name. Patterns pass no
// map, so their names are neither recorded nor checked for repeats.
static BlockHead ReadHead(const SourceLine& line, const char* what, std::map<std::string, int>* names, int numberOffset) {
  if (line.tokens.size() < 2 || line.tokens.size() > 3)
    Fail(line.number, std::string(what) + " needs a number and may have a name: '" + what + " N [NAME]'");
  BlockHead head;
  head.line = line.number;
  head.number = (int)ExpectInteger(At(line, 1), 0, 255, (std::string(what) + " number").c_str());
  if (line.tokens.size() == 3) {
    head.name = line.tokens[2];
    if (!IsName(head.name)) Fail(line.number, "'" + head.name + "' is not a name (letters, digits, _ - .)");
    if (names) {
      if (names->count(head.name)) Fail(line.number, "the name '" + head.name + "' is already used");
      (*names)[head.name] = head.number + numberOffset;
    }
  }
  return head;
}

// Each kind of block is numbered 0, 1, 2, ... in order (waveforms go on from
// the last sample's slot), so that the numbers in the text are the numbers in
// the module.
static void CheckNumber(const BlockHead& head, int expected, const char* what) {
  // For example, after samples 0 to 2 the first waveform must be numbered 3, because waveforms
  // continue from the samples' slots.
  if (head.number != expected)
    Fail(head.line, std::string(what) + " " + std::to_string(head.number) + " where " + what + " " +
                        std::to_string(expected) + " comes next (blocks are numbered in order)");
}

static void ReadInstrumentLine(InstrumentSource& ins, const SourceLine& line) {
  const std::string& key = line.tokens[0];
  size_t n = line.tokens.size();
  // The flag is read before it is updated. A line can continue the volume sequence only if the
  // line before it was a volume line or a continuation.
  bool continues = ins.volumeContinues;
  // After a freq, speed or vibrato line the sequence is closed. A bare list of numbers after such
  // a line is then an unknown setting.
  ins.volumeContinues = key == "volume" || (continues && key != "freq" && key != "speed" && key != "vibrato");
  if (key == "freq") {
    if (n != 2) Fail(line.number, "'freq' takes one frequency macro (number or name)");
    ins.freqMacro = At(line, 1);
    ins.hasFreq = true;
  } else if (key == "speed") {
    if (n != 2) Fail(line.number, "'speed' takes one number: ticks per volume step");
    ins.volumeSpeed = (int)ExpectInteger(At(line, 1), 1, 255, "volume speed");
  } else if (key == "vibrato") {
    if (n != 4) Fail(line.number, "'vibrato' takes speed, depth and delay");
    ins.vibratoSpeed = (int)ExpectInteger(At(line, 1), 0, 255, "vibrato speed");
    ins.vibratoDepth = (int)ExpectInteger(At(line, 2), 0, 127, "vibrato depth");
    ins.vibratoDelay = (int)ExpectInteger(At(line, 3), 0, 255, "vibrato delay");
  } else if (key == "volume") {
    // A second "volume" line adds to the sequence instead of replacing it.
    for (size_t i = 1; i < n; i++) ins.volume.push_back(At(line, i));
    ins.hasVolume = true;
  } else if (continues) {
    // A long volume sequence goes on over the lines that follow it.
    for (size_t i = 0; i < n; i++) ins.volume.push_back(At(line, i));
    return;
  } else {
    Fail(line.number, "unknown instrument setting '" + key + "' (known: freq, speed, vibrato, volume)");
  }
}

ModuleSource ReadModuleSource(const std::string& text, const std::string& fileName) {
  ModuleSource m;
  m.fileName = fileName;
  std::vector<SourceLine> lines = CutLines(text);

  // First pass: block heads, so that names can be used before their block.
  BlockKind kind = NoBlock;
  for (const SourceLine& line : lines) {
    const std::string& key = line.tokens[0];
    if (key == "channels") {
      if (line.tokens.size() != 2) Fail(line.number, "'channels' takes one number");
      // The range allows only 4, which matches the four cells of each SongPosition.
      m.channels = (int)ExpectInteger(At(line, 1), 4, 4, "channel count");
      kind = NoBlock;
    } else if (key == "sample") {
      // The head is read before the push, so a bad head leaves the list unchanged.
      m.samples.push_back({ReadHead(line, "sample", &m.slotNames, 0), {}});
      CheckNumber(m.samples.back().head, (int)m.samples.size() - 1, "sample");
      kind = SampleBlock;
    } else if (key == "waveform") {
      m.waveforms.push_back({ReadHead(line, "waveform", &m.slotNames, 0), {}});
      CheckNumber(m.waveforms.back().head, (int)(m.samples.size() + m.waveforms.size() - 1), "waveform");
      kind = WaveformBlock;
    } else if (key == "freqmacro") {
      m.freqMacros.push_back({ReadHead(line, "freqmacro", &m.freqMacroNames, 0), {}});
      CheckNumber(m.freqMacros.back().head, (int)m.freqMacros.size() - 1, "freqmacro");
      kind = FreqMacroBlock;
    } else if (key == "instrument") {
      InstrumentSource ins;
      ins.head = ReadHead(line, "instrument", &m.instrumentNames, 0);
      m.instruments.push_back(ins);
      CheckNumber(ins.head, (int)m.instruments.size() - 1, "instrument");
      kind = InstrumentBlock;
    } else if (key == "pattern") {
      m.patterns.push_back({ReadHead(line, "pattern", nullptr, 0), {}});
      CheckNumber(m.patterns.back().head, (int)m.patterns.size() - 1, "pattern");
      kind = PatternBlock;
    } else if (key == "song") {
      if (line.tokens.size() != 1) Fail(line.number, "'song' stands alone on its line");
      if (m.songLine) Fail(line.number, "a second song table (the first is on line " + std::to_string(m.songLine) + ")");
      m.songLine = line.number;
      kind = SongBlock;
    } else {
      switch (kind) {
        case NoBlock:
          // Fail never returns, so there is no fall-through into the sample case.
          Fail(line.number, "'" + key + "' outside any block (blocks: sample, waveform, freqmacro, instrument, pattern, song)");
        case SampleBlock: m.samples.back().recipe.push_back(line); break;
        case WaveformBlock: m.waveforms.back().shape.push_back(line); break;
        case FreqMacroBlock:
          for (size_t i = 0; i < line.tokens.size(); i++) m.freqMacros.back().tokens.push_back(At(line, i));
          break;
        case InstrumentBlock: ReadInstrumentLine(m.instruments.back(), line); break;
        case PatternBlock: {
          PatternSource& p = m.patterns.back();
          // Rows are numbered by their index here, so this count is also the next row's number.
          if (p.rows.size() == PatternRows)
            Fail(line.number, "a pattern has at most " + std::to_string(PatternRows) + " rows");
          if (!p.rows.empty() && p.rows.back().end) Fail(line.number, "a row after the pattern's end '==='");
          p.rows.push_back(ReadRow(line, (int)p.rows.size()));
          break;
        }
        case SongBlock:
          if (m.song.size() == 255) Fail(line.number, "the song has at most 255 positions");
          m.song.push_back(ReadPosition(line, (int)m.song.size(), m.channels));
          break;
      }
    }
  }

  if (m.samples.size() + m.waveforms.size() > 90)
    Fail(0, "more than 90 samples and waveforms together");
  if (m.samples.size() > 255 || m.waveforms.size() > 255 || m.freqMacros.size() > 255 || m.instruments.size() > 64 ||
      m.patterns.size() > 255)
    Fail(0, "too many blocks of one kind (at most 255, and 64 instruments)");
  // When there is no "song" line at all, songLine is still 0, so the error names the whole file.
  if (m.song.empty()) Fail(m.songLine, "the song table has no positions");
  if (m.patterns.empty()) Fail(0, "the module has no pattern");
  for (const InstrumentSource& ins : m.instruments) {
    if (!ins.hasFreq) Fail(ins.head.line, "instrument " + std::to_string(ins.head.number) + " has no 'freq' line");
    if (!ins.hasVolume) Fail(ins.head.line, "instrument " + std::to_string(ins.head.number) + " has no 'volume' line");
  }
  return m;
}
