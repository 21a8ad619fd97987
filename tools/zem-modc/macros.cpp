// Assembles frequency macros and instruments (volume macros) from their
// symbolic commands into 64-byte blocks, and proves that every tick of every
// macro ends: no command chain without a note offset or a volume, and no read
// past the macro's 64 bytes.

#include "music/macro_commands.h"
#include "music/module_format.h"
#include "tools/zem-modc/source_model.h"

#include <set>

namespace {

// What a volume macro holds after its header.
constexpr int VolumeSequenceSize = MacroSize - VolumeMacroHeaderSize;

// ---------------------------------------------------------------------------
// Command bytes of the player

// True for every command byte a frequency macro may hold.
bool IsFreqCommand(uint8_t b) {
  return b == MacroLoop || b == MacroEnd || b == MacroSetSample || b == MacroVibrato || b == MacroChangeSample ||
         b == MacroJump || b == MacroHold || b == MacroBank || b == MacroBend;
}

// ---------------------------------------------------------------------------
// A small assembler shared by both kinds of macro: bytes with their source
// lines, labels, and loop operands patched once every label is known.

struct Assembly {
  std::vector<uint8_t> bytes;
  std::vector<int> lines;
  std::map<std::string, int> labels;
  struct Patch {
    size_t at;
    Token target;
    int bias;
  };
  std::vector<Patch> patches;

  void Emit(int line, uint8_t b) {
    bytes.push_back(b);
    lines.push_back(line);
  }
};

int ResolveNumberOrName(const Token& t, const std::map<std::string, int>& names, int count, const char* what) {
  long v;
  if (ParseInteger(t.text, v)) {
    if (v < 0 || v >= count)
      Fail(t.line, std::string(what) + " " + t.text + " does not exist (there are " + std::to_string(count) + ")");
    return (int)v;
  }
  auto it = names.find(t.text);
  if (it == names.end()) Fail(t.line, std::string("no ") + what + " is named '" + t.text + "'");
  return it->second;
}

bool IsLabel(const std::string& t) { return t.size() > 1 && t.back() == ':'; }

void DefineLabel(Assembly& a, const Token& t) {
  std::string name = t.text.substr(0, t.text.size() - 1);
  if (a.labels.count(name)) Fail(t.line, "label '" + name + "' is defined twice");
  a.labels[name] = (int)a.bytes.size();
}

void PatchLoops(Assembly& a, int limit) {
  for (const Assembly::Patch& p : a.patches) {
    long index;
    if (!ParseInteger(p.target.text, index)) {
      auto it = a.labels.find(p.target.text);
      if (it == a.labels.end()) Fail(p.target.line, "no label '" + p.target.text + "' in this block");
      index = it->second;
    }
    if (index < 0 || index >= (long)a.bytes.size() || index >= limit)
      Fail(p.target.line, "loop target " + p.target.text + " lies outside the block");
    a.bytes[p.at] = (uint8_t)(index + p.bias);
  }
}

// Note offsets and fixed notes: "N" or "+N" (0..127) adds to the note, "-N"
// subtracts (the sum wraps modulo 128), "=NOTE" plays a fixed note.
bool ParseOffset(const Token& t, uint8_t& byte) {
  const std::string& s = t.text;
  if (s.empty()) return false;
  if (s[0] == '=') {
    std::string body = s.substr(1);
    long n = -1;
    if (!ParseInteger(body, n)) {
      static const char* names = "C-C#D-D#E-F-F#G-G#A-A#B-";
      for (int k = 0; k < 12 && body.size() == 3; k++)
        if (names[2 * k] == body[0] && names[2 * k + 1] == body[1] && body[2] >= '0' && body[2] <= '9')
          n = 12 * (body[2] - '0') + k;
      if (n < 0) Fail(t.line, "'" + s + "' is not a fixed note (like =A-2 or =33)");
    }
    if (n < 0 || n > 127) Fail(t.line, "fixed note " + body + " is out of range 0 to 127");
    uint8_t b = (uint8_t)(0x80 | n);
    if (IsFreqCommand(b))
      Fail(t.line, "fixed note " + body + " has the byte of a command; choose another note");
    byte = b;
    return true;
  }
  long v;
  if (!ParseInteger(s, v)) return false;
  if (s[0] == '-') {
    if (v < -127 || v > -1) Fail(t.line, "note offset " + s + " is out of range -127 to -1");
    byte = (uint8_t)(128 + v);
  } else {
    if (v > 127) Fail(t.line, "note offset " + s + " is out of range 0 to 127");
    byte = (uint8_t)v;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Frequency macros

std::vector<uint8_t> AssembleFreqMacro(const ModuleSource& source, const FreqMacroSource& macro,
                                       std::vector<int>& byteLines) {
  Assembly a;
  const std::vector<Token>& t = macro.tokens;
  int slots = (int)(source.samples.size() + source.waveforms.size());
  auto operand = [&](size_t& i, const char* what) -> const Token& {
    if (i + 1 >= t.size()) Fail(t[i].line, "'" + t[i].text + "' needs " + what);
    return t[++i];
  };
  // set, change and bend take this tick's note offset from the byte after
  // their operands, so one must follow.
  auto offsetMustFollow = [&](const Token& command, size_t i) {
    uint8_t b;
    if (i + 1 >= t.size() || IsLabel(t[i + 1].text) || !ParseOffset(t[i + 1], b))
      Fail(command.line, "'" + command.text +
                             "' must be followed by a note offset (like 0, +12 or =A-2), which plays in the same tick");
  };
  for (size_t i = 0; i < t.size(); i++) {
    const Token command = t[i];
    const std::string& w = command.text;
    int line = command.line;
    uint8_t b;
    if (IsLabel(w)) {
      DefineLabel(a, t[i]);
    } else if (w == "set" || w == "change") {
      int slot = ResolveNumberOrName(operand(i, "a sample or waveform"), source.slotNames, slots, "sample or waveform");
      a.Emit(line, w == "set" ? MacroSetSample : MacroChangeSample);
      a.Emit(line, (uint8_t)slot);
      offsetMustFollow(command, i);
    } else if (w == "vibrato") {
      int speed = (int)ExpectInteger(operand(i, "speed and depth"), 0, 255, "vibrato speed");
      int depth = (int)ExpectInteger(operand(i, "speed and depth"), 0, 127, "vibrato depth");
      a.Emit(line, MacroVibrato);
      a.Emit(line, (uint8_t)speed);
      a.Emit(line, (uint8_t)depth);
    } else if (w == "hold") {
      int ticks = (int)ExpectInteger(operand(i, "a number of ticks"), 1, 255, "hold");
      a.Emit(line, MacroHold);
      a.Emit(line, (uint8_t)ticks);
    } else if (w == "bend") {
      int speed = (int)ExpectInteger(operand(i, "speed and time"), -128, 127, "bend speed");
      int time = (int)ExpectInteger(operand(i, "speed and time"), 0, 255, "bend time");
      a.Emit(line, MacroBend);
      a.Emit(line, (uint8_t)speed);
      a.Emit(line, (uint8_t)time);
      offsetMustFollow(command, i);
    } else if (w == "jump") {
      int target = ResolveNumberOrName(operand(i, "a frequency macro"), source.freqMacroNames,
                                       (int)source.freqMacros.size(), "frequency macro");
      a.Emit(line, MacroJump);
      a.Emit(line, (uint8_t)target);
    } else if (w == "loop") {
      const Token& target = operand(i, "a label or byte index");
      a.Emit(line, MacroLoop);
      a.patches.push_back({a.bytes.size(), target, 0});
      a.Emit(line, 0);
    } else if (w == "end") {
      a.Emit(line, MacroEnd);
    } else if (ParseOffset(t[i], b)) {
      a.Emit(line, b);
    } else {
      Fail(line, "unknown frequency-macro command '" + w +
                     "' (known: set, change, vibrato, hold, bend, jump, loop, end, note offsets, =NOTE)");
    }
    if (a.bytes.size() > static_cast<size_t>(MacroSize))
      Fail(line, "frequency macro " + std::to_string(macro.head.number) + " is longer than " +
                     std::to_string(MacroSize) + " bytes");
  }
  if (a.bytes.empty()) Fail(macro.head.line, "frequency macro " + std::to_string(macro.head.number) + " is empty");
  PatchLoops(a, MacroSize);
  byteLines = a.lines;
  a.bytes.resize(MacroSize, 0);
  return a.bytes;
}

// Walks every tick a frequency macro can start in, as the player steps it:
// the loop test once, then one command after another until a byte ends the
// tick. A tick that comes back to where it was, or reads past the 64 bytes of
// its macro, is refused.
void CheckFreqMacrosTerminate(const ModuleSource& source, const std::vector<std::vector<uint8_t>>& macros,
                              const std::vector<std::vector<int>>& byteLines) {
  std::set<std::pair<int, int>> seen;
  std::vector<std::pair<int, int>> todo;
  for (int m = 0; m < (int)macros.size(); m++) todo.push_back({m, 0});
  while (!todo.empty()) {
    auto [m, s] = todo.back();
    todo.pop_back();
    if (!seen.insert({m, s}).second) continue;
    int startMacro = m;
    std::set<std::pair<int, int>> chain;
    bool loopTest = true;
    for (;;) {
      auto lineOf = [&](int mm, int ss) {
        const std::vector<int>& l = byteLines[mm];
        return l.empty() ? source.freqMacros[mm].head.line : l[ss < (int)l.size() ? ss : (int)l.size() - 1];
      };
      if (s >= (int)byteLines[m].size())
        Fail(lineOf(m, s), "frequency macro " + std::to_string(m) +
                               " runs past its last command; end it with 'end', 'loop' or 'jump'");
      if (!chain.insert({m, s * 2 + loopTest}).second)
        Fail(lineOf(m, s), "frequency macro " + std::to_string(startMacro) +
                               " loops without ever taking a note offset in a tick");
      uint8_t b = macros[m][s];
      if (loopTest && b == MacroLoop) {
        s = macros[m][s + 1] & 0x3F;
        loopTest = false;
        if (s >= (int)byteLines[m].size()) Fail(lineOf(m, s), "loop target outside the macro");
        b = macros[m][s];
      }
      int next = -1;
      switch (b) {
        case MacroEnd: next = s; break;
        case MacroSetSample:
        case MacroChangeSample: next = s + 3; break;
        case MacroVibrato: next = s + 3; break;
        case MacroBend: next = s + 4; break;
        case MacroJump:
          m = macros[m][s + 1];
          s = 0;
          loopTest = true;
          continue;
        case MacroHold:
          // A hold of at least one tick ends this tick (hold 0 is refused by
          // the assembler).
          next = s + 2;
          break;
        default: next = s + 1; break;
      }
      todo.push_back({m, next});
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Instruments

std::vector<uint8_t> AssembleInstrument(const ModuleSource& source, const InstrumentSource& ins,
                                        std::vector<int>& byteLines) {
  Assembly a;
  int line = ins.head.line;
  int freq = ResolveNumberOrName(ins.freqMacro, source.freqMacroNames, (int)source.freqMacros.size(), "frequency macro");
  uint8_t head[VolumeMacroHeaderSize] = {(uint8_t)ins.volumeSpeed, (uint8_t)freq, (uint8_t)ins.vibratoSpeed,
                                         (uint8_t)ins.vibratoDepth, (uint8_t)ins.vibratoDelay};
  for (uint8_t b : head) a.Emit(line, b);
  const std::vector<Token>& t = ins.volume;
  auto operand = [&](size_t& i, const char* what) -> const Token& {
    if (i + 1 >= t.size()) Fail(t[i].line, "'" + t[i].text + "' needs " + what);
    return t[++i];
  };
  // Labels and loop targets count from the first volume byte; the loop
  // command itself counts from the instrument's first header byte.
  Assembly seq;
  for (size_t i = 0; i < t.size(); i++) {
    const std::string& w = t[i].text;
    int l = t[i].line;
    long v;
    if (IsLabel(w)) {
      DefineLabel(seq, t[i]);
    } else if (w == "hold") {
      int ticks = (int)ExpectInteger(operand(i, "a number of ticks"), 1, 255, "hold");
      seq.Emit(l, MacroHold);
      seq.Emit(l, (uint8_t)ticks);
    } else if (w == "slide") {
      int speed = (int)ExpectInteger(operand(i, "speed and time"), -64, 64, "slide speed");
      int time = (int)ExpectInteger(operand(i, "speed and time"), 1, 255, "slide time");
      if (speed == 0) Fail(l, "a slide of speed 0 does nothing");
      seq.Emit(l, MacroBend);
      seq.Emit(l, (uint8_t)speed);
      seq.Emit(l, (uint8_t)time);
    } else if (w == "loop") {
      const Token& target = operand(i, "a label or byte index");
      seq.Emit(l, MacroLoop);
      seq.patches.push_back({seq.bytes.size(), target, 5});
      seq.Emit(l, 0);
    } else if (w == "end") {
      seq.Emit(l, MacroEnd);
    } else if (ParseInteger(w, v)) {
      seq.Emit(l, (uint8_t)ExpectInteger(t[i], 0, 64, "volume"));
    } else {
      Fail(l, "unknown volume command '" + w + "' (known: volumes 0 to 64, hold, slide, loop, end)");
    }
    if (seq.bytes.size() > static_cast<size_t>(VolumeSequenceSize))
      Fail(l, "the volume sequence of instrument " + std::to_string(ins.head.number) + " is longer than " +
                  std::to_string(VolumeSequenceSize) + " bytes");
  }
  if (seq.bytes.empty()) Fail(line, "instrument " + std::to_string(ins.head.number) + " has an empty volume sequence");
  PatchLoops(seq, VolumeSequenceSize);
  for (size_t i = 0; i < seq.bytes.size(); i++) a.Emit(seq.lines[i], seq.bytes[i]);
  byteLines = a.lines;
  a.bytes.resize(MacroSize, 0);
  return a.bytes;
}

// Walks the volume sequence of every instrument from its first byte the way
// the player reads it when its countdown expires: a loop jumps and reads on at
// once, everything else ends the reading. A chain of loops that comes back to
// itself, or a read past the sequence, is refused.
void CheckVolumeSequencesTerminate(const ModuleSource& source, const std::vector<std::vector<uint8_t>>& instruments,
                                   const std::vector<std::vector<int>>& byteLines) {
  for (size_t k = 0; k < instruments.size(); k++) {
    const std::vector<uint8_t>& bytes = instruments[k];
    int length = (int)byteLines[k].size();  // header and sequence
    std::set<int> seen;
    std::vector<int> todo{5};
    while (!todo.empty()) {
      int s = todo.back();
      todo.pop_back();
      if (!seen.insert(s).second) continue;
      std::set<int> chain;
      for (;;) {
        int at = s < length ? s : length - 1;
        if (s >= length)
          Fail(byteLines[k][at], "the volume sequence of instrument " + std::to_string(k) +
                                     " runs past its last byte; end it with 'end' or 'loop'");
        if (!chain.insert(s).second)
          Fail(byteLines[k][at], "the volume sequence of instrument " + std::to_string(k) + " loops without a volume");
        uint8_t b = bytes[s];
        if (b == MacroLoop) {
          s = VolumeMacroHeaderSize + ((bytes[s + 1] - VolumeMacroHeaderSize) & 0x3F);
          continue;
        }
        if (b == MacroEnd) break;
        todo.push_back(b == MacroHold ? s + 2 : b == MacroBend ? s + 3 : s + 1);
        break;
      }
    }
  }
  (void)source;
}
