// Numeric helpers of the show's update: easing and stepping toward a target,
// and random values in a range.
#pragma once

// Moves *value toward target by |speed| x dt. With limit != 0 (EaseLimited)
// the step is at most the remaining distance x dt but never less than
// minStep. Never passes the target; speed 0 leaves the value alone.
enum : int { EaseUnlimited = 0, EaseLimited = 1 };
void EaseToward(float* value, float target, float speed, float minStep, float dt, int limit);

// Moves *value toward target by rate x dt. A positive target is approached
// only from below and a zero or negative one only from above; a value on the
// wrong side jumps to the target.
void StepToward(float rate, float* value, float target, float dt);

// As StepToward with the split at the other side of 0: a target >= 0 is
// approached only from below, a negative target only from above.
void StepTowardNonNegative(float rate, float* value, float target, float dt);

// A value from low to high, both included, drawn from the random source.
float RandomRange(float low, float high);

// The random source: an integer from 0 to 32767. By default the C library's
// rand() cut to its 15 low bits, which is rand() itself where RAND_MAX is
// 32767. Tests put their own in; null restores the default.
using RandomSource = int (*)();
void SetRandomSource(RandomSource source);
