// Easing and stepping values toward a target, and random values from a
// replaceable source.
#include "gfx/animators.h"

#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------
// Easing and stepping
// ---------------------------------------------------------------------------

void EaseToward(float* value, float target, float speed, float minStep, float dt, int limit) {
  const float s = std::fabs(speed);
  if (s == 0.0f) return;
  if (*value == target) return;
  float step = s * dt;
  if (*value < target) {
    if (limit) {
      const float d = (target - *value) * dt;
      if (d < step) step = d;
      if (minStep > step) step = minStep;
    }
    *value = *value + step;
    if (*value > target) *value = target;
  } else {
    if (limit) {
      const float d = (*value - target) * dt;
      if (d < step) step = d;
      if (minStep > step) step = minStep;
    }
    *value = *value - step;
    if (*value < target) *value = target;
  }
}

// Moves up toward the target from below or down toward it from above;
// `fromBelow` says which side the target is approached from, and a value on
// the other side jumps to the target.
static void StepFromSide(float rate, float* value, float target, float dt, bool fromBelow) {
  if (*value == target) return;
  const double step = static_cast<double>(rate) * dt;
  if (fromBelow) {
    if (*value < target) {
      *value = static_cast<float>(*value + step);
      if (*value > target) *value = target;
    } else {
      *value = target;
    }
  } else {
    if (*value > target) {
      *value = static_cast<float>(*value - step);
      if (*value < target) *value = target;
    } else {
      *value = target;
    }
  }
}

void StepToward(float rate, float* value, float target, float dt) {
  StepFromSide(rate, value, target, dt, target > 0.0f);
}

void StepTowardNonNegative(float rate, float* value, float target, float dt) {
  StepFromSide(rate, value, target, dt, target >= 0.0f);
}

// ---------------------------------------------------------------------------
// Random values
// ---------------------------------------------------------------------------

// Every C library's rand() gives at least 15 bits (RAND_MAX >= 32767). The
// range's arithmetic assumes exactly 0..32767, as on Windows, so longer
// generators (glibc's 31 bits) are cut to their 15 low bits.
static int DefaultRandom() { return std::rand() & 32767; }

static RandomSource CurrentRandom = DefaultRandom;

void SetRandomSource(RandomSource source) { CurrentRandom = source ? source : DefaultRandom; }

float RandomRange(float low, float high) {
  const float u = static_cast<float>(CurrentRandom() / 32767.0);
  return static_cast<float>(low + (static_cast<double>(high) - low) * u);
}
