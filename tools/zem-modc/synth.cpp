// Reads the module's sample recipes and waveform shapes and synthesises them
// with the synthesiser the program itself rebuilds the samples with
// (assets/sample_synth.h), so that every build produces the same bytes.

#include "assets/sample_synth.h"
#include "tools/zem-modc/source_model.h"

#include <cmath>

namespace {

// Tells a second frequency apart from the next setting's key. Keys contain letters, so they never
// pass. For example, "freq 440 880 decay 0.2" glides from 440 to 880, while "freq 440 decay 0.2"
// holds 440.
bool IsReal(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
  return true;
}

SynthLayer ReadLayer(const SourceLine& line) {
  // These values stand whenever the line leaves a setting out.
  SynthLayer layer{100.0, 100.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1, WaveSine};
  const auto& tk = line.tokens;
  if (tk.size() < 2) Fail(line.number, "'layer' needs a wave: sine, square, saw, triangle or noise");
  const std::string& w = tk[1];
  if (w == "sine") layer.wave = WaveSine;
  else if (w == "square") layer.wave = WaveSquare;
  else if (w == "saw") layer.wave = WaveSaw;
  else if (w == "triangle") layer.wave = WaveTriangle;
  else if (w == "noise") layer.wave = WaveNoise;
  else Fail(line.number, "unknown layer wave '" + w + "' (known: sine, square, saw, triangle, noise)");
  // Keys and values alternate after the wave. The value lambda steps i onto the value, so the
  // loop's own increment lands on the next key.
  for (size_t i = 2; i < tk.size(); i++) {
    const std::string& key = tk[i];
    auto value = [&](double low, double high) {
      if (i + 1 >= tk.size()) Fail(line.number, "'" + key + "' needs a value");
      i++;
      return ExpectReal(Token{line.number, tk[i]}, low, high, key.c_str());
    };
    if (key == "freq") {
      // "freq F" holds one frequency; "freq F0 F1" glides from F0 to F1.
      layer.freqStart = layer.freqEnd = value(0.0, 100000.0);
      if (i + 1 < tk.size() && IsReal(tk[i + 1])) layer.freqEnd = value(0.0, 100000.0);
    } else if (key == "glide") layer.glide = value(0.0, 60.0);
    else if (key == "width") layer.width = value(0.01, 0.99);
    else if (key == "delay") layer.delay = value(0.0, 60.0);
    else if (key == "attack") layer.attack = value(0.0, 60.0);
    else if (key == "hold") layer.hold = value(0.0, 60.0);
    else if (key == "decay") layer.decay = value(0.0, 60.0);
    else if (key == "level") layer.level = value(-16.0, 16.0);
    else if (key == "lowpass") layer.lowpass = value(1.0, 100000.0);
    else if (key == "highpass") layer.highpass = value(1.0, 100000.0);
    else if (key == "seed") layer.seed = (uint32_t)value(1.0, 4294967295.0);
    else
      Fail(line.number, "unknown layer setting '" + key +
                            "' (known: freq, glide, width, delay, attack, hold, decay, level, lowpass, highpass, seed)");
  }
  return layer;
}

}  // namespace

SynthesisedSample SynthesiseSample(const SampleSource& sample) {
  int line = sample.head.line;
  long words = 0;
  double rate = 8243.0, drive = 0.0, peak = 127.0, fade = 0.0;
  long repeatStart = 0, repeatWords = 1;
  std::vector<SynthLayer> layers;
  // Recipe lines may come in any order. A repeated key keeps its last value, and layers are kept
  // in the order written.
  for (const SourceLine& l : sample.recipe) {
    const std::string& key = l.tokens[0];
    auto one = [&]() -> Token {
      if (l.tokens.size() != 2) Fail(l.number, "'" + key + "' takes one value");
      return Token{l.number, l.tokens[1]};
    };
    if (key == "words") words = ExpectInteger(one(), 2, 65535, "sample length in words");
    else if (key == "rate") rate = ExpectReal(one(), 100.0, 100000.0, "rate");
    else if (key == "drive") drive = ExpectReal(one(), 0.1, 100.0, "drive");
    else if (key == "peak") peak = ExpectReal(one(), 1.0, 127.0, "peak");
    else if (key == "fade") fade = ExpectReal(one(), 0.0, 60.0, "fade");
    else if (key == "layer") {
      // A bound on the work: every layer is computed over the whole sample.
      if (layers.size() == 16) Fail(l.number, "a sample has at most 16 layers");
      layers.push_back(ReadLayer(l));
    }
    else if (key == "repeat") {
      if (l.tokens.size() != 3) Fail(l.number, "'repeat' takes a start in bytes and a length in words");
      // The start is in bytes, and its bound is 131070, which is twice the largest length in
      // words.
      repeatStart = ExpectInteger(Token{l.number, l.tokens[1]}, 0, 131070, "repeat start");
      repeatWords = ExpectInteger(Token{l.number, l.tokens[2]}, 1, 65535, "repeat length");
    } else
      Fail(l.number, "unknown sample setting '" + key + "' (known: words, rate, layer, drive, peak, fade, repeat)");
  }
  if (words == 0) Fail(line, "sample " + std::to_string(sample.head.number) + " needs 'words N'");
  if (layers.empty()) Fail(line, "sample " + std::to_string(sample.head.number) + " has no 'layer'");
  // Both sides are in bytes. For example, words 100 gives 200 bytes, and "repeat 150 30" ends at
  // 150+60 = 210, which fails.
  if (repeatStart + 2 * repeatWords > 2 * words)
    Fail(line, "the repeat part of sample " + std::to_string(sample.head.number) + " runs past its end");

  SynthesisedSample out;
  out.recipe = SynthRecipe{(uint32_t)words, 0, (uint32_t)layers.size(), rate, drive, peak, fade};
  out.layers = layers;
  out.data.assign(2 * (size_t)words, 0);
  // With words at least 2 the data has at least 4 bytes, so this size cannot wrap below zero.
  std::vector<double> mix(out.data.size() - 2);
  // Fills out.data from the recipe and its layers.
  RenderSample(out.recipe, layers.data(), out.data.data(), mix.data());
  out.repeatStart = (uint32_t)repeatStart;
  out.repeatWords = (uint32_t)repeatWords;
  return out;
}

// ---------------------------------------------------------------------------
// Waveforms

std::vector<int8_t> SynthesiseWaveform(const WaveformSource& waveform) {
  int line = waveform.head.line;
  long words = 0;
  double amp = 127.0;
  std::vector<double> harmonics;
  std::vector<long> values;
  std::string shape;
  double duty = 0.5;
  int shapeLine = line;
  for (const SourceLine& l : waveform.shape) {
    const std::string& key = l.tokens[0];
    // "words" and "amp" are tested before the values continuation, so they are still read as
    // settings after a "shape values" line.
    if (key == "words") {
      if (l.tokens.size() != 2) Fail(l.number, "'words' takes one value");
      words = ExpectInteger(Token{l.number, l.tokens[1]}, 1, 255, "waveform length in words");
    } else if (key == "amp") {
      if (l.tokens.size() != 2) Fail(l.number, "'amp' takes one value");
      amp = ExpectReal(Token{l.number, l.tokens[1]}, 1.0, 127.0, "amp");
    } else if (key == "shape") {
      if (!shape.empty()) Fail(l.number, "a waveform has one 'shape'");
      if (l.tokens.size() < 2) Fail(l.number, "'shape' needs a kind: sine, triangle, saw, square, pulse, harmonics, values");
      shape = l.tokens[1];
      shapeLine = l.number;
      if (shape == "pulse") {
        if (l.tokens.size() != 3) Fail(l.number, "'shape pulse' takes a width in percent");
        // The width is given in percent and kept as a fraction. For example, 25 becomes 0.25.
        duty = ExpectReal(Token{l.number, l.tokens[2]}, 1.0, 99.0, "pulse width") / 100.0;
      } else if (shape == "harmonics") {
        for (size_t i = 2; i < l.tokens.size(); i++)
          harmonics.push_back(ExpectReal(Token{l.number, l.tokens[i]}, -1.0, 1.0, "harmonic level"));
        if (harmonics.empty()) Fail(l.number, "'shape harmonics' needs the level of each harmonic");
      } else if (shape == "values") {
        for (size_t i = 2; i < l.tokens.size(); i++)
          values.push_back(ExpectInteger(Token{l.number, l.tokens[i]}, -128, 127, "waveform value"));
      } else if (shape == "sine" || shape == "triangle" || shape == "saw" || shape == "square") {
        if (l.tokens.size() != 2) Fail(l.number, "'shape " + shape + "' takes no value");
      } else {
        Fail(l.number, "unknown shape '" + shape + "' (known: sine, triangle, saw, square, pulse, harmonics, values)");
      }
    } else if (shape == "values") {
      // A long list of values may go on over the next lines.
      for (const std::string& t : l.tokens) values.push_back(ExpectInteger(Token{l.number, t}, -128, 127, "waveform value"));
    } else {
      Fail(l.number, "unknown waveform setting '" + key + "' (known: words, shape, amp)");
    }
  }
  if (words == 0) Fail(line, "waveform " + std::to_string(waveform.head.number) + " needs 'words N'");
  if (shape.empty()) Fail(line, "waveform " + std::to_string(waveform.head.number) + " needs a 'shape'");
  size_t n = 2 * (size_t)words;
  std::vector<int8_t> out(n);
  if (shape == "values") {
    // One value is needed per byte, that is 2 per word. The error points at the shape line.
    if (values.size() != n)
      Fail(shapeLine, "waveform " + std::to_string(waveform.head.number) + " has " + std::to_string(values.size()) +
                          " values; " + std::to_string(words) + " words need " + std::to_string(n));
    for (size_t i = 0; i < n; i++) out[i] = (int8_t)values[i];
    return out;
  }
  // One cycle sampled at the middle of each byte's span, made free of any
  // constant offset, then scaled to the amplitude.
  std::vector<double> cycle(n);
  for (size_t i = 0; i < n; i++) {
    // Each byte is sampled at the middle of its span. For example, with 4 bytes p is 0.125, 0.375,
    // 0.625 and 0.875. The triangle rises to 1 at a quarter of the cycle, falls to -1 at three
    // quarters and returns to 0.
    double p = (i + 0.5) / n;
    double x = 0.0;
    if (shape == "sine") x = SynthSine(2.0 * SynthPi * p);
    else if (shape == "triangle") x = p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0;
    else if (shape == "saw") x = 2.0 * p - 1.0;
    else if (shape == "square") x = p < 0.5 ? 1.0 : -1.0;
    else if (shape == "pulse") x = p < duty ? 1.0 : -1.0;
    else
      for (size_t h = 0; h < harmonics.size(); h++) x += harmonics[h] * SynthSine(2.0 * SynthPi * (h + 1) * p);
    cycle[i] = x;
  }
  double mean = 0.0, top = 0.0;
  for (double x : cycle) mean += x;
  mean /= n;
  // After the mean is taken away, top is the largest magnitude left. For example, an 8-byte pulse
  // at 25% has 2 bytes at 1 and 6 at -1, so the mean is -0.5, the values become 1.5 and -0.5, and
  // top is 1.5.
  for (double& x : cycle) top = std::fmax(top, std::fabs(x -= mean));
  // Each value is divided by top and scaled by amp/127 before quantising. The pulse above becomes
  // 1 and -1/3 at amp 127. When every value is equal, top stays 0 and the output is all zeros.
  for (size_t i = 0; i < n; i++) out[i] = SynthQuantise(top > 0.0 ? cycle[i] / top * (amp / 127.0) : 0.0);
  return out;
}
