// The sound synthesiser (assets/sample_synth.h).
#include "assets/sample_synth.h"

#include <cmath>
#include <cstring>

namespace {

// 2 to the power k, for k in -1022 ... 1023: the exponent field set by hand.
double PowerOfTwo(int32_t k) {
  const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

double Exp(double x) {
  if (x < -700.0) return 0.0;
  if (x > 700.0) x = 700.0;
  const double ln2 = 0.69314718055994530942;
  const double k = std::floor(x / ln2);
  const double r = x - k * ln2;
  double term = 1.0, sum = 1.0;
  for (int32_t n = 1; n < 24; n++) {
    term = term * r / n;
    sum += term;
  }
  // The sum lies in 1 ... 2 and k in -1010 ... 1010: the product is exact.
  return sum * PowerOfTwo(static_cast<int32_t>(k));
}

// A smooth saturation that maps any input into -1 .. 1.
double SoftClip(double x) {
  if (x > 3.0) return 1.0;
  if (x < -3.0) return -1.0;
  return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
}

double Fraction(double x) { return x - std::floor(x); }

// Two one-pole sections in a row: 12 dB per octave.
struct TwoPole {
  double a, y1, y2;
};

TwoPole MakeTwoPole(double cutoff, double rate) { return TwoPole{1.0 - Exp(-2.0 * SynthPi * cutoff / rate), 0.0, 0.0}; }

double LowPass(TwoPole& f, double x) {
  f.y1 += f.a * (x - f.y1);
  f.y2 += f.a * (f.y1 - f.y2);
  return f.y2;
}

void RenderLayer(const SynthLayer& layer, double rate, double* mix, uint32_t count) {
  double phase = 0.0;
  uint32_t noise = layer.seed;
  TwoPole low = MakeTwoPole(layer.lowpass, rate), high = MakeTwoPole(layer.highpass, rate);
  for (uint32_t n = 0; n < count; n++) {
    const double t = n / rate - layer.delay;
    if (t < 0.0) continue;
    double f = layer.freqEnd;
    if (layer.glide > 0.0) f += (layer.freqStart - layer.freqEnd) * Exp(-t / layer.glide);
    double x;
    switch (layer.wave) {
      case WaveSine: x = SynthSine(2.0 * SynthPi * phase); break;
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
    if (layer.lowpass > 0.0) x = LowPass(low, x);
    if (layer.highpass > 0.0) x = x - LowPass(high, x);
    double env;
    if (layer.attack > 0.0 && t < layer.attack) env = t / layer.attack;
    else if (t < layer.attack + layer.hold || layer.decay == 0.0) env = 1.0;
    else env = Exp(-(t - layer.attack - layer.hold) / layer.decay);
    mix[n] += x * env * layer.level;
  }
}

}  // namespace

double SynthSine(double x) {
  x -= 2.0 * SynthPi * std::floor(x / (2.0 * SynthPi) + 0.5);
  double x2 = x * x, term = x, sum = x;
  for (int32_t n = 1; n < 12; n++) {
    term = -term * x2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

int8_t SynthQuantise(double x) {
  double v = std::floor(x * 127.0 + 0.5);
  if (v > 127.0) v = 127.0;
  if (v < -128.0) v = -128.0;
  return static_cast<int8_t>(v);
}

void RenderSample(const SynthRecipe& recipe, const SynthLayer* layers, int8_t* out, double* mix) {
  if (recipe.words < 2) return;
  // The first word stays zero: a sample that repeats over it falls silent
  // once it has played.
  const uint32_t count = 2 * recipe.words - 2;
  out[0] = out[1] = 0;
  for (uint32_t n = 0; n < count; n++) mix[n] = 0.0;
  for (uint32_t i = 0; i < recipe.layerCount; i++) RenderLayer(layers[recipe.firstLayer + i], recipe.rate, mix, count);
  if (recipe.drive > 0.0)
    for (uint32_t n = 0; n < count; n++) mix[n] = SoftClip(recipe.drive * mix[n]);
  double top = 0.0;
  for (uint32_t n = 0; n < count; n++)
    if (std::fabs(mix[n]) > top) top = std::fabs(mix[n]);
  const double scale = top > 0.0 ? (recipe.peak / 127.0) / top : 0.0;
  // Fade the tail to zero so that the end of the sample never clicks: over
  // 'fade' seconds, and at least the last 32 bytes.
  uint32_t fadeBytes = static_cast<uint32_t>(recipe.fade * recipe.rate);
  if (fadeBytes < 32) fadeBytes = 32;
  if (fadeBytes > count) fadeBytes = count;
  for (uint32_t n = 0; n < count; n++) {
    double x = mix[n] * scale;
    const uint32_t left = count - n;
    if (left <= fadeBytes) x = x * static_cast<double>(left - 1) / static_cast<double>(fadeBytes);
    out[2 + n] = SynthQuantise(x);
  }
}
