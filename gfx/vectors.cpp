// Small vector helpers over float pairs and triples.
#include "gfx/vectors.h"

#include <cmath>

void Normalize2(float v[2]) {
  // The squares are summed in double, so a component of 1e20 does not overflow single precision
  // before the square root.
  const float length = static_cast<float>(std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1]));
  // A zero vector has no direction; dividing would fill it with NaN.
  if (length == 0.0f) return;
  v[0] = v[0] / length;
  v[1] = v[1] / length;
}

void Normalize3(float v[3]) {
  const float length = static_cast<float>(std::sqrt(static_cast<double>(v[0]) * v[0] +
                                                    static_cast<double>(v[1]) * v[1] +
                                                    static_cast<double>(v[2]) * v[2]));
  // A zero vector is left as it is, for the same reason as in Normalize2.
  if (length == 0.0f) return;
  v[0] = v[0] / length;
  v[1] = v[1] / length;
  v[2] = v[2] / length;
}

float Clamp01(float v) {
  // A NaN fails both comparisons and is returned unchanged.
  if (v > 1.0f) return 1.0f;
  if (v < 0.0f) return 0.0f;
  return v;
}

float Dot3(const float a[3], const float b[3]) {
  return static_cast<float>(static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
                            static_cast<double>(a[2]) * b[2]);
}

void NormalizeVec3(float destination[3], const float source[3]) {
  // The length is taken before any write, so destination may alias source: each component reads
  // its own old value before it is overwritten.
  const float length = std::sqrt(Dot3(source, source));
  if (length == 0.0f) {
    destination[0] = destination[1] = destination[2] = 0.0f;
    return;
  }
  destination[0] = source[0] / length;
  destination[1] = source[1] / length;
  destination[2] = source[2] / length;
}

void PackDirection(float v[3]) {
  NormalizeVec3(v, v);
  // For example (0, 0, -3) normalises to (0, 0, -1) and packs to (0.5, 0.5, 0).
  for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(0.5 + 0.5 * v[i]);
}

void RotateXZ(float angle, float v[3]) {
  // Degrees become radians, so 90 degrees turns (1, y, 0) into about (0, y, -1).
  const float theta = static_cast<float>(angle * 3.14159265358979323846 / 180.0);
  const double c = std::cos(static_cast<double>(theta));
  const double s = std::sin(static_cast<double>(theta));
  // The old x and z are kept because the new z needs the old x after v[0] is overwritten.
  const float x = v[0];
  const float z = v[2];
  v[0] = static_cast<float>(x * c + z * s);
  v[2] = static_cast<float>(z * c - x * s);
}
