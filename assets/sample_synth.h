// The sound synthesiser: a sample made from its recipe (layers of waves,
// each with its envelope and filters, mixed, driven, scaled and faded), the
// same bytes on every build. Only +, -, ×, ÷ and floor are used (exp and sine
// by series, powers of two by hand), and the code is compiled without fused
// multiply-adds and with SSE2 doubles, so the compiler tool that writes the
// module and the program that rebuilds it at start agree to the bit.
#pragma once

#include <cstdint>

constexpr double SynthPi = 3.14159265358979323846;

// A layer's wave.
enum SynthWave : uint32_t { WaveSine, WaveSquare, WaveSaw, WaveTriangle, WaveNoise };

// One layer of a sample: a wave from freqStart gliding to freqEnd (glide:
// the time constant in seconds, 0 for none); square's width, the share of a
// cycle that is high; an envelope that waits `delay`, rises over `attack`,
// holds for `hold`, then falls with time constant `decay` (0: never); the
// level it is mixed at; two-pole low- and high-pass cutoffs in Hz (0: none);
// the noise generator's seed (never 0).
struct SynthLayer {
  double freqStart, freqEnd, glide, width;
  double delay, attack, hold, decay, level;
  double lowpass, highpass;
  uint32_t seed;
  SynthWave wave;
};

// A sample: 2 × words signed bytes at `rate` bytes a second, the layers
// layers[firstLayer] ... layers[firstLayer + layerCount - 1] of a table;
// `drive` (0: none) saturates the mix, `peak` is the loudest byte it is
// scaled to, `fade` the seconds over which its tail falls to zero (at least
// the last 32 bytes).
struct SynthRecipe {
  uint32_t words, firstLayer, layerCount;
  double rate, drive, peak, fade;
};

// Writes the sample's 2 × recipe.words bytes to `out` (the first word zero),
// mixing in `mix`, 2 × recipe.words - 2 doubles of scratch. Does nothing for
// fewer than 2 words.
void RenderSample(const SynthRecipe& recipe, const SynthLayer* layers, int8_t* out, double* mix);

// The sine of x, by series.
double SynthSine(double x);

// x in -1 ... 1 as a signed byte, rounded to the nearest and clamped.
int8_t SynthQuantise(double x);
