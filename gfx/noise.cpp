// 2D gradient noise: the permutation and gradient tables and their lookup.
#include "gfx/noise.h"

#include <cstdlib>

#include "gfx/vectors.h"

int NoisePermutation[NoiseTableLength];
float NoiseGradients1[NoiseTableLength];
float NoiseGradients2[NoiseTableLength][2];
float NoiseGradients3[NoiseTableLength][3];
int NoiseSize = 256;
int NoiseMask = 255;
int NoiseStale = 1;

// The tables are rebuilt from this seed every time, so a lattice size always
// gives the same noise.
static const unsigned NoiseSeed = 30757;

int SetNoiseSize(int size) {
  // The tables hold 2 x 512 + 2 entries; a larger or non-positive lattice
  // would index outside them.
  if (size < 1 || size > NoiseMaxSize) return 0;
  NoiseSize = size;
  NoiseMask = size - 1;
  NoiseStale = 1;
  return 1;
}

// A value from -1 up to just below 1 in steps of 1/B.
static float Draw(int b) { return static_cast<float>(std::rand() % (b + b) - b) / static_cast<float>(b); }

void InitNoiseTables() {
  const int b = NoiseSize;
  std::srand(NoiseSeed);
  for (int i = 0; i < b; ++i) {
    NoisePermutation[i] = i;
    NoiseGradients1[i] = Draw(b);
    for (int k = 0; k < 2; ++k) NoiseGradients2[i][k] = Draw(b);
    Normalize2(NoiseGradients2[i]);
    for (int k = 0; k < 3; ++k) NoiseGradients3[i][k] = Draw(b);
    Normalize3(NoiseGradients3[i]);
  }
  for (int i = b - 1; i > 0; --i) {
    const int j = std::rand() % b;
    const int kept = NoisePermutation[i];
    NoisePermutation[i] = NoisePermutation[j];
    NoisePermutation[j] = kept;
  }
  // The second half repeats the first so that P[i + cell] needs no wrap.
  for (int i = 0; i < b + 2; ++i) {
    NoisePermutation[b + i] = NoisePermutation[i];
    NoiseGradients1[b + i] = NoiseGradients1[i];
    for (int k = 0; k < 2; ++k) NoiseGradients2[b + i][k] = NoiseGradients2[i][k];
    for (int k = 0; k < 3; ++k) NoiseGradients3[b + i][k] = NoiseGradients3[i][k];
  }
}

static float SCurve(float t) { return static_cast<float>(t * t * (3.0 - 2.0 * t)); }

static float Blend(float s, float a, float b) { return static_cast<float>(a + s * (static_cast<double>(b) - a)); }

static float Corner(int entry, float rx, float ry) {
  const float* g = NoiseGradients2[entry];
  return static_cast<float>(static_cast<double>(rx) * g[0] + static_cast<double>(ry) * g[1]);
}

float Noise2(const float v[2]) {
  if (NoiseStale) {
    NoiseStale = 0;
    InitNoiseTables();
  }
  // The shift keeps the coordinates positive so truncation is a floor.
  const float tx = v[0] + 4096.0f;
  const int wholeX = static_cast<int>(tx);
  const int cellX = wholeX & NoiseMask;
  const int nextX = (cellX + 1) & NoiseMask;
  const float rx0 = tx - static_cast<float>(wholeX);
  const float rx1 = rx0 - 1.0f;

  const float ty = v[1] + 4096.0f;
  const int wholeY = static_cast<int>(ty);
  const int cellY = wholeY & NoiseMask;
  const int nextY = (cellY + 1) & NoiseMask;
  const float ry0 = ty - static_cast<float>(wholeY);
  const float ry1 = ry0 - 1.0f;

  const int i = NoisePermutation[cellX];
  const int j = NoisePermutation[nextX];
  const float sx = SCurve(rx0);
  const float sy = SCurve(ry0);

  const float lower = Blend(sx, Corner(NoisePermutation[i + cellY], rx0, ry0),
                            Corner(NoisePermutation[j + cellY], rx1, ry0));
  const float upper = Blend(sx, Corner(NoisePermutation[i + nextY], rx0, ry1),
                            Corner(NoisePermutation[j + nextY], rx1, ry1));
  return Blend(sy, lower, upper);
}
