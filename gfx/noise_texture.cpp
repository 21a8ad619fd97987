// A tileable noise texture from octaves of 2D gradient noise.
#include <cstdint>
#include <cstdlib>

#include "gfx/noise.h"
#include "gfx/procedural.h"
#include "gfx/vectors.h"

// The heights of the last noise texture, kept until the next one is made.
static float* NoiseHeights = nullptr;
static unsigned NoiseTextureSize = 0;
static uint64_t NoiseTexelCount = 0;

// Octaves stop below this frequency: the noise tables hold 512 cells.
static const unsigned NoiseFrequencyLimit = NoiseMaxSize;

// Whether every octave that would be made divides the texture evenly, so
// that each octave's lattice tiles the texture.
static bool OctavesFit(unsigned size, unsigned startFrequency, unsigned octaves) {
  unsigned frequency = startFrequency;
  for (unsigned octave = 0; octave < octaves && frequency < NoiseFrequencyLimit; ++octave) {
    if (frequency == 0 || size % frequency != 0) return false;
    frequency *= 2;
  }
  return true;
}

static uint8_t ColourByte(float value) { return static_cast<uint8_t>(static_cast<int>(value)); }

int MakeNoiseTexture(uint8_t* out, unsigned size, unsigned startFrequency, float amplitude, unsigned octaves,
                     float redScale, float greenScale, float blueScale, float redFill, float greenFill,
                     float blueFill, int threshold) {
  if (size == 0) return 0;
  // Both the heights (4-byte floats) and the output (4 bytes per texel) must
  // be addressable; the sizes stay far below where the coordinates lose
  // their integer part.
  const uint64_t texels = static_cast<uint64_t>(size) * size;
  if (size > 65535 || texels * 4u > SIZE_MAX) return 0;
  if (!OctavesFit(size, startFrequency, octaves)) return 0;

  // Zero-filled, so that a texture of no octave has defined heights.
  float* heights = static_cast<float*>(std::calloc(static_cast<size_t>(texels), sizeof(float)));
  if (!heights) return 0;
  std::free(NoiseHeights);
  NoiseHeights = heights;
  NoiseTextureSize = size;
  NoiseTexelCount = texels;

  unsigned frequency = startFrequency;
  float amp = amplitude;
  bool first = true;
  for (unsigned octave = 0; octave < octaves; ++octave) {
    if (frequency >= NoiseFrequencyLimit) break;
    SetNoiseSize(static_cast<int>(frequency));
    // One lattice cell spans size / frequency texels.
    const float step = static_cast<float>(1.0 / (size / frequency));
    float point[2] = {0.0f, 0.0f};
    for (unsigned i = 0; i < size; ++i) {
      // y is not reset between columns: it runs on through the octave, a
      // whole number of lattice periods per column.
      for (unsigned j = 0; j < size; ++j) {
        const float v = static_cast<float>((Noise2(point) + 1.0) * amp * 0.5);
        float& h = heights[static_cast<size_t>(j) * size + i];
        h = first ? Clamp01(v) : Clamp01(h + v);
        point[1] += step;
      }
      point[0] += step;
    }
    first = false;
    frequency *= 2;
    amp = static_cast<float>(amp * 0.5);
  }

  uint8_t* texel = out;
  for (uint64_t k = 0; k < texels; ++k) {
    float h = heights[k];
    if (h == 0.0f) h = 1.0f;
    float rgb[3] = {h * redScale, h * greenScale, h * blueScale};
    for (float& c : rgb) if (c > 255.0f) c = 255.0f;
    if (threshold) {
      if (rgb[0] > 128.0f || rgb[1] > 128.0f || rgb[2] > 128.0f) {
        rgb[0] = rgb[1] = rgb[2] = 255.0f;
      } else if (rgb[0] < 128.0f || rgb[1] < 128.0f || rgb[2] < 128.0f) {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
      }
    }
    texel[0] = ColourByte(rgb[0]);
    texel[1] = ColourByte(rgb[1]);
    texel[2] = ColourByte(rgb[2]);
    texel[3] = 255;
    texel += 4;
  }

  // Black becomes the fill colour, channel by channel.
  const uint8_t fill[3] = {ColourByte(redFill), ColourByte(greenFill), ColourByte(blueFill)};
  texel = out;
  for (uint64_t k = 0; k < texels; ++k, texel += 4) {
    for (int c = 0; c < 3; ++c) if (texel[c] == 0) texel[c] = fill[c];
  }
  return 1;
}
