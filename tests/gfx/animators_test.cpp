// The value animators and vector helpers, as tables of arguments and results.
#include "gfx/animators.h"
#include "gfx/vectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ---------------------------------------------------------------------------
// EaseToward
// ---------------------------------------------------------------------------

struct EaseCase {
  const char* what;
  float value, target, speed, minStep, dt;
  int limit;
  float expected;
};

// Each case is one call from a start value. With limit 0 the step is speed × dt whatever the
// distance. With limit 1 it is the smaller of speed and distance, times dt, and minStep is a floor
// that dt does not scale. Either way the value stops at the target. Example: from 95 to 100 with
// speed 10 and dt 0.5, the distance 5 is under the speed, so the step is 5 × 0.5 = 2.5, giving
// 97.5.
TEST(EaseToward, MovesByTheTableOfCases) {
  const EaseCase cases[] = {
      {"speed 0 never moves", 0.0f, 10.0f, 0.0f, 1.0f, 1.0f, 1, 0.0f},
      {"negative speed acts as its size", 0.0f, 10.0f, -2.0f, 0.0f, 0.5f, 0, 1.0f},
      {"at the target stays", 3.0f, 3.0f, 5.0f, 1.0f, 1.0f, 1, 3.0f},
      {"no limit: speed x dt", 0.0f, 10.0f, 4.0f, 0.0f, 0.25f, 0, 1.0f},
      {"no limit: minimum step ignored", 0.0f, 10.0f, 4.0f, 5.0f, 0.25f, 0, 1.0f},
      {"no limit: downward", 10.0f, 0.0f, 4.0f, 0.0f, 0.25f, 0, 9.0f},
      {"last step clamps upward", 9.5f, 10.0f, 4.0f, 0.0f, 0.25f, 0, 10.0f},
      {"last step clamps downward", 0.5f, 0.0f, 4.0f, 0.0f, 0.25f, 0, 0.0f},
      {"limit, far: full speed", 0.0f, 100.0f, 10.0f, 0.0f, 0.5f, 1, 5.0f},
      {"limit, near: distance x dt", 95.0f, 100.0f, 10.0f, 0.0f, 0.5f, 1, 97.5f},
      {"limit, near downward", 5.0f, 0.0f, 10.0f, 0.0f, 0.5f, 1, 2.5f},
      {"limit: minimum step wins", 99.0f, 100.0f, 10.0f, 0.75f, 0.5f, 1, 99.75f},
      {"limit: minimum step not scaled by dt", 99.0f, 100.0f, 10.0f, 0.75f, 0.01f, 1, 99.75f},
      {"limit: minimum step clamps at target", 99.9f, 100.0f, 10.0f, 0.75f, 0.5f, 1, 100.0f},
      {"limit: minimum step downward", 1.0f, 0.0f, 10.0f, 0.25f, 0.1f, 1, 0.75f},
  };
  for (const EaseCase& c : cases) {
    float value = c.value;
    // The value is updated in place through the pointer, so each case starts from its own copy.
    EaseToward(&value, c.target, c.speed, c.minStep, c.dt, c.limit);
    EXPECT_FLOAT_EQ(value, c.expected) << c.what;
  }
}

TEST(EaseToward, ReachesTheTargetExactlyInFiniteSteps) {
  for (float start : {-300.0f, 0.0f, 123.4f, 1000.0f}) {
    float value = start;
    int calls = 0;
    // The call cap only keeps the loop finite if the value stalls; the final check then fails
    // instead of hanging.
    while (value != 250.0f && calls < 100000) {
      const float before = value;
      EaseToward(&value, 250.0f, 40.0f, 0.01f, 1.0f / 60.0f, 1);
      // Never beyond the target.
      if (start < 250.0f) {
        // Each call must move strictly closer without passing the target, from either side.
        EXPECT_LE(value, 250.0f);
        EXPECT_GT(value, before);
      } else {
        EXPECT_GE(value, 250.0f);
        EXPECT_LT(value, before);
      }
      ++calls;
    }
    // The check is exact equality, not a float tolerance, because the clamp must produce 250
    // itself.
    EXPECT_EQ(value, 250.0f) << "from " << start;
  }
}

// ---------------------------------------------------------------------------
// StepToward and StepTowardNonNegative
// ---------------------------------------------------------------------------

struct StepCase {
  float rate, value, target, dt;
  float expected;
};

// A value on the approach side moves by rate × dt, for example 3 toward 5 at rate 2, dt 0.5 gives
// 4. The approach side is below for a positive target, and above for a zero or negative one. On
// the other side the value jumps straight to the target.
TEST(StepToward, ApproachesPositiveTargetsFromBelowOthersFromAbove) {
  const StepCase cases[] = {
      {2.0f, 3.0f, 5.0f, 0.5f, 4.0f},     // below a positive target: moves up
      {2.0f, 7.0f, 5.0f, 0.5f, 5.0f},     // above a positive target: jumps
      {2.0f, 4.5f, 5.0f, 0.5f, 5.0f},     // a step past the target clamps
      {2.0f, 5.0f, 5.0f, 0.5f, 5.0f},     // at the target
      {2.0f, 3.0f, 0.0f, 0.25f, 2.5f},    // above a zero target: moves down
      {2.0f, 1.0f, 0.0f, 0.75f, 0.0f},    // and clamps
      {2.0f, -1.0f, 0.0f, 0.25f, 0.0f},   // below a zero target: jumps
      {2.0f, -3.0f, -5.0f, 0.5f, -4.0f},  // above a negative target: moves down
      {2.0f, -6.0f, -5.0f, 0.5f, -5.0f},  // below a negative target: jumps
  };
  for (const StepCase& c : cases) {
    float value = c.value;
    StepToward(c.rate, &value, c.target, c.dt);
    EXPECT_FLOAT_EQ(value, c.expected) << "value " << c.value << " target " << c.target;
  }
}

// Here a zero target counts with the positive ones, so it is approached from below. For example -1
// at rate 2, dt 0.25 gives -0.5, while a value above zero snaps to it.
TEST(StepTowardNonNegative, SplitsAtTheOtherSideOfZero) {
  const StepCase cases[] = {
      {2.0f, -1.0f, 0.0f, 0.25f, -0.5f},  // below a zero target: moves up
      {2.0f, -0.2f, 0.0f, 0.25f, 0.0f},   // and clamps
      {2.0f, 1.0f, 0.0f, 0.25f, 0.0f},    // above a zero target: jumps
      {2.0f, 3.0f, 5.0f, 0.5f, 4.0f},
      {2.0f, 7.0f, 5.0f, 0.5f, 5.0f},
      {2.0f, -3.0f, -5.0f, 0.5f, -4.0f},
      {2.0f, -6.0f, -5.0f, 0.5f, -5.0f},
  };
  for (const StepCase& c : cases) {
    float value = c.value;
    StepTowardNonNegative(c.rate, &value, c.target, c.dt);
    EXPECT_FLOAT_EQ(value, c.expected) << "value " << c.value << " target " << c.target;
  }
}

// ---------------------------------------------------------------------------
// RandomRange
// ---------------------------------------------------------------------------

int FixedDraw = 0;
// This source returns whatever the test last stored, so each case fixes its draw.
int Fixed() { return FixedDraw; }

// Every case fits low + (high − low) × draw / 32767. A draw of 0 gives low, 32767 gives high, and
// 16384 over 0..32767 gives 16384, even when low exceeds high.
TEST(RandomRange, MapsTheSourceOntoTheRangeWithBothBounds) {
  struct Case {
    int draw;
    float low, high, expected;
  };
  const Case cases[] = {
      {0, 2.0f, 6.0f, 2.0f},
      {32767, 2.0f, 6.0f, 6.0f},
      {0, -1.0f, 1.0f, -1.0f},
      {32767, -1.0f, 1.0f, 1.0f},
      {0, 6.0f, 2.0f, 6.0f},  // low above high: runs from high up to low
      {32767, 6.0f, 2.0f, 2.0f},
      {16384, 0.0f, 32767.0f, 16384.0f},
      {100, 5.0f, 5.0f, 5.0f},
  };
  SetRandomSource(Fixed);
  for (const Case& c : cases) {
    FixedDraw = c.draw;
    EXPECT_FLOAT_EQ(RandomRange(c.low, c.high), c.expected) << "draw " << c.draw;
  }
  // The default source is put back so later tests do not draw the fixed value.
  SetRandomSource(nullptr);
}

TEST(RandomRange, DefaultSourceStaysInsideTheRange) {
  // Whatever the C library's RAND_MAX, the values never leave the range.
  SetRandomSource(nullptr);
  // Both extremes start outside the range so the first draw replaces them.
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 5000; ++i) {
    const float v = RandomRange(-3.0f, 7.0f);
    ASSERT_GE(v, -3.0f);
    ASSERT_LE(v, 7.0f);
    if (v < lowest) lowest = v;
    if (v > highest) highest = v;
  }
  // And they spread over it.
  EXPECT_LT(lowest, -2.0f);
  EXPECT_GT(highest, 6.0f);
}

// ---------------------------------------------------------------------------
// Vector helpers
// ---------------------------------------------------------------------------

TEST(Vectors, NormaliseAndPack) {
  float v[3] = {3.0f, 0.0f, 4.0f};
  // Source and destination may be the same array; (3, 0, 4) has length 5, giving (0.6, 0, 0.8).
  NormalizeVec3(v, v);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.0f);
  EXPECT_FLOAT_EQ(v[2], 0.8f);

  // A zero vector stays zero instead of turning into NaN.
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  float d[3] = {9.0f, 9.0f, 9.0f};
  NormalizeVec3(d, zero);
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_EQ(d[1], 0.0f);
  EXPECT_EQ(d[2], 0.0f);
  float pair[2] = {0.0f, 0.0f};
  Normalize2(pair);
  EXPECT_EQ(pair[0], 0.0f);
  EXPECT_EQ(pair[1], 0.0f);
  float triple[3] = {0.0f, 0.0f, 0.0f};
  Normalize3(triple);
  EXPECT_EQ(triple[2], 0.0f);
  float p2[2] = {-5.0f, 12.0f};
  Normalize2(p2);
  EXPECT_FLOAT_EQ(p2[0], -5.0f / 13.0f);
  EXPECT_FLOAT_EQ(p2[1], 12.0f / 13.0f);

  float dir[3] = {-2.0f, 0.0f, 0.0f};
  // The result fits normalising to (-1, 0, 0) and then mapping each component from -1..1 onto 0..1
  // as c × 0.5 + 0.5.
  PackDirection(dir);
  EXPECT_FLOAT_EQ(dir[0], 0.0f);
  EXPECT_FLOAT_EQ(dir[1], 0.5f);
  EXPECT_FLOAT_EQ(dir[2], 0.5f);

  const float a[3] = {1.0f, 2.0f, 3.0f};
  const float b[3] = {-4.0f, 0.5f, 2.0f};
  // 1 × -4 + 2 × 0.5 + 3 × 2 = 3.
  EXPECT_FLOAT_EQ(Dot3(a, b), 3.0f);
}

TEST(Vectors, Clamp01) {
  const float cases[][2] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
  // Exact equality holds because each result is either the input or a bound.
  for (const auto& c : cases) EXPECT_EQ(Clamp01(c[0]), c[1]) << c[0];
}

TEST(Vectors, RotateXZTurnsAboutTheYAxis) {
  struct Case {
    float angle;
    float in[3];
    float out[3];
  };
  // Angles are degrees and y is kept. The cases fit x' = x cos a + z sin a, z' = z cos a − x sin
  // a, so 90° sends (1, y, 0) to (0, y, -1).
  const Case cases[] = {
      {90.0f, {1.0f, 5.0f, 0.0f}, {0.0f, 5.0f, -1.0f}},
      {90.0f, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
      {180.0f, {1.0f, 2.0f, 3.0f}, {-1.0f, 2.0f, -3.0f}},
      {-90.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
      {0.0f, {1.5f, -2.0f, 0.25f}, {1.5f, -2.0f, 0.25f}},
  };
  for (const Case& c : cases) {
    float v[3] = {c.in[0], c.in[1], c.in[2]};
    RotateXZ(c.angle, v);
    // The tolerance absorbs float cos and sin of 90° and 180°, which are not exactly 0 or -1.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.out[k], 1e-6f) << "angle " << c.angle << " component " << k;
  }
}

}  // namespace
