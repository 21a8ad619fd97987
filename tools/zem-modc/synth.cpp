// Synthesises the module's samples from their recipes and its waveforms from
// their shapes. Only +, -, ×, ÷, floor and ldexp are used (sine and exp are
// computed here by series), so both builds of the compiler produce the same
// bytes.

#include "tools/zem-modc/source_model.h"

#include <cmath>

namespace {

const double Pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Deterministic arithmetic

double Exp(double x) {
  if (x < -700.0) return 0.0;
  if (x > 700.0) x = 700.0;
  const double ln2 = 0.69314718055994530942;
  double k = std::floor(x / ln2);
  double r = x - k * ln2;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n < 24; n++) {
    term = term * r / n;
    sum += term;
  }
  return std::ldexp(sum, (int)k);
}

double Sine(double x) {
  x -= 2.0 * Pi * std::floor(x / (2.0 * Pi) + 0.5);
  double x2 = x * x, term = x, sum = x;
  for (int n = 1; n < 12; n++) {
    term = -term * x2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

// A smooth saturation that maps any input into -1 .. 1.
double SoftClip(double x) {
  if (x > 3.0) return 1.0;
  if (x < -3.0) return -1.0;
  return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
}

double Fraction(double x) { return x - std::floor(x); }

int8_t Quantise(double x) {
  double v = std::floor(x * 127.0 + 0.5);
  if (v > 127.0) v = 127.0;
  if (v < -128.0) v = -128.0;
  return (int8_t)v;
}

// ---------------------------------------------------------------------------
// Sample recipes

enum Wave { WaveSine, WaveSquare, WaveSaw, WaveTriangle, WaveNoise };

struct Layer {
  Wave wave = WaveSine;
  double freqStart = 100.0, freqEnd = 100.0, glide = 0.0;
  double width = 0.5;
  double delay = 0.0, attack = 0.0, hold = 0.0, decay = 0.0;
  double level = 1.0;
  double lowpass = 0.0, highpass = 0.0;
  uint32_t seed = 1;
};

bool IsReal(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return false;
  return true;
}

Layer ReadLayer(const SourceLine& line) {
  Layer layer;
  const auto& tk = line.tokens;
  if (tk.size() < 2) Fail(line.number, "'layer' needs a wave: sine, square, saw, triangle or noise");
  const std::string& w = tk[1];
  if (w == "sine") layer.wave = WaveSine;
  else if (w == "square") layer.wave = WaveSquare;
  else if (w == "saw") layer.wave = WaveSaw;
  else if (w == "triangle") layer.wave = WaveTriangle;
  else if (w == "noise") layer.wave = WaveNoise;
  else Fail(line.number, "unknown layer wave '" + w + "' (known: sine, square, saw, triangle, noise)");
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

// Two one-pole sections in a row: 12 dB per octave.
struct TwoPole {
  double a = 0.0, y1 = 0.0, y2 = 0.0;
  void Set(double cutoff, double rate) { a = 1.0 - Exp(-2.0 * Pi * cutoff / rate); }
  double Low(double x) {
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    return y2;
  }
};

void RenderLayer(const Layer& layer, double rate, std::vector<double>& mix) {
  double phase = 0.0;
  uint32_t noise = layer.seed;
  TwoPole low, high;
  if (layer.lowpass > 0.0) low.Set(layer.lowpass, rate);
  if (layer.highpass > 0.0) high.Set(layer.highpass, rate);
  for (size_t n = 0; n < mix.size(); n++) {
    double t = n / rate - layer.delay;
    if (t < 0.0) continue;
    double f = layer.freqEnd;
    if (layer.glide > 0.0) f += (layer.freqStart - layer.freqEnd) * Exp(-t / layer.glide);
    double x;
    switch (layer.wave) {
      case WaveSine: x = Sine(2.0 * Pi * phase); break;
      case WaveSquare: x = Fraction(phase) < layer.width ? 1.0 : -1.0; break;
      case WaveSaw: x = 2.0 * Fraction(phase) - 1.0; break;
      case WaveTriangle: x = 4.0 * std::fabs(Fraction(phase) - 0.5) - 1.0; break;
      default:
        // xorshift32: a fixed, repeatable noise.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        x = noise / 2147483648.0 - 1.0;
        break;
    }
    phase = Fraction(phase + f / rate);
    if (layer.lowpass > 0.0) x = low.Low(x);
    if (layer.highpass > 0.0) x = x - high.Low(x);
    double env;
    if (layer.attack > 0.0 && t < layer.attack) env = t / layer.attack;
    else if (t < layer.attack + layer.hold || layer.decay == 0.0) env = 1.0;
    else env = Exp(-(t - layer.attack - layer.hold) / layer.decay);
    mix[n] += x * env * layer.level;
  }
}

}  // namespace

SynthesisedSample SynthesiseSample(const SampleSource& sample) {
  int line = sample.head.line;
  long words = 0;
  double rate = 8243.0, drive = 0.0, peak = 127.0, fade = 0.0;
  long repeatStart = 0, repeatWords = 1;
  std::vector<Layer> layers;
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
    else if (key == "layer") layers.push_back(ReadLayer(l));
    else if (key == "repeat") {
      if (l.tokens.size() != 3) Fail(l.number, "'repeat' takes a start in bytes and a length in words");
      repeatStart = ExpectInteger(Token{l.number, l.tokens[1]}, 0, 131070, "repeat start");
      repeatWords = ExpectInteger(Token{l.number, l.tokens[2]}, 1, 65535, "repeat length");
    } else
      Fail(l.number, "unknown sample setting '" + key + "' (known: words, rate, layer, drive, peak, fade, repeat)");
  }
  if (words == 0) Fail(line, "sample " + std::to_string(sample.head.number) + " needs 'words N'");
  if (layers.empty()) Fail(line, "sample " + std::to_string(sample.head.number) + " has no 'layer'");
  if (repeatStart + 2 * repeatWords > 2 * words)
    Fail(line, "the repeat part of sample " + std::to_string(sample.head.number) + " runs past its end");

  // The first word stays zero: a sample that repeats over it falls silent
  // once it has played.
  size_t bytes = 2 * (size_t)words;
  std::vector<double> mix(bytes - 2, 0.0);
  for (const Layer& layer : layers) RenderLayer(layer, rate, mix);
  if (drive > 0.0)
    for (double& x : mix) x = SoftClip(drive * x);
  double top = 0.0;
  for (double x : mix) top = std::fmax(top, std::fabs(x));
  double scale = top > 0.0 ? (peak / 127.0) / top : 0.0;
  // Fade the tail to zero so that the end of the sample never clicks: over
  // 'fade' seconds, and at least the last 32 bytes.
  size_t fadeBytes = (size_t)(fade * rate);
  if (fadeBytes < 32) fadeBytes = 32;
  if (fadeBytes > mix.size()) fadeBytes = mix.size();
  SynthesisedSample out;
  out.data.assign(bytes, 0);
  for (size_t n = 0; n < mix.size(); n++) {
    double x = mix[n] * scale;
    size_t left = mix.size() - n;
    if (left <= fadeBytes) x = x * (double)(left - 1) / (double)fadeBytes;
    out.data[2 + n] = Quantise(x);
  }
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
    double p = (i + 0.5) / n;
    double x = 0.0;
    if (shape == "sine") x = Sine(2.0 * Pi * p);
    else if (shape == "triangle") x = p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0;
    else if (shape == "saw") x = 2.0 * p - 1.0;
    else if (shape == "square") x = p < 0.5 ? 1.0 : -1.0;
    else if (shape == "pulse") x = p < duty ? 1.0 : -1.0;
    else
      for (size_t h = 0; h < harmonics.size(); h++) x += harmonics[h] * Sine(2.0 * Pi * (h + 1) * p);
    cycle[i] = x;
  }
  double mean = 0.0, top = 0.0;
  for (double x : cycle) mean += x;
  mean /= n;
  for (double& x : cycle) top = std::fmax(top, std::fabs(x -= mean));
  for (size_t i = 0; i < n; i++) out[i] = Quantise(top > 0.0 ? cycle[i] / top * (amp / 127.0) : 0.0);
  return out;
}
