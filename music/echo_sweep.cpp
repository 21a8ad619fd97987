// Echo and accumulation, four frames at a time with SSE2 wherever no line
// index reaches its line's end, frame by frame elsewhere.
#include "music/echo_sweep.h"

#include <emmintrin.h>

#include "music/echo.h"

namespace {

// Adds a contribution to one stored sample. The sum saturates at the 16-bit
// limits: a wrap-around would be a loud click.
inline int16_t Accumulate(int16_t sample, float output) {
  const int32_t scaled = static_cast<int32_t>(static_cast<double>(output) * 32767.0);
  const int32_t sum = sample + static_cast<int16_t>(static_cast<uint16_t>(scaled));
  if (sum > 32767) return 32767;
  if (sum < -32768) return -32768;
  return static_cast<int16_t>(sum);
}

// Four frames of one echo line at a time, through the same operations in
// the same precisions as EchoStep: the single-precision product and sum,
// and the write-back computed in double and rounded to single. The read
// comes before the write, as in EchoStep, so a line whose indices meet
// gives the same numbers.
inline __m128 EchoFour(__m128 input, const float* read, float* write, __m128 level, __m128d feedback) {
  const __m128 delayed = _mm_mul_ps(_mm_loadu_ps(read), level);
  const __m128d low = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(delayed), feedback), _mm_cvtps_pd(input));
  const __m128d high = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(delayed, delayed)), feedback),
                                  _mm_cvtps_pd(_mm_movehl_ps(input, input)));
  _mm_storeu_ps(write, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
  return _mm_add_ps(delayed, input);
}

// The left (lane 0) or the right (lane 1) inputs of four pairs.
template <int Lane>
inline __m128 LaneFour(const PanPair* pairs) {
  const float* floats = &pairs->left;
  const __m128 first = _mm_loadu_ps(floats);
  const __m128 second = _mm_loadu_ps(floats + 4);
  return Lane == 0 ? _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))
                   : _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
}

// Adds four frames of outputs into the stored frames, as Accumulate does
// one sample at a time: each output times 32767 in double, truncated, its
// low 16 bits as signed, added with saturation.
inline void AccumulateFour(int16_t* frame, __m128 left, __m128 right) {
  const __m128d scale = _mm_set1_pd(32767.0);
  // Frame order: left 0, right 0, left 1, right 1 and so on.
  const __m128 first = _mm_unpacklo_ps(left, right);
  const __m128 second = _mm_unpackhi_ps(left, right);
  const __m128i a = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(first), scale));
  const __m128i b = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(first, first)), scale));
  const __m128i c = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(second), scale));
  const __m128i d = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(second, second)), scale));
  // Keep the low 16 bits as signed; the pack then never saturates.
  const __m128i low = _mm_srai_epi32(_mm_slli_epi32(_mm_unpacklo_epi64(a, b), 16), 16);
  const __m128i high = _mm_srai_epi32(_mm_slli_epi32(_mm_unpacklo_epi64(c, d), 16), 16);
  __m128i* stored = reinterpret_cast<__m128i*>(frame);
  _mm_storeu_si128(stored, _mm_adds_epi16(_mm_loadu_si128(stored), _mm_packs_epi32(low, high)));
}

// How many of the next `count` frames, in whole fours, run through both
// lines without any of the four indices reaching its line's end.
uint32_t FramesBeforeAnyWrap(const EchoPair& echo, uint32_t count) {
  const int32_t indices[4] = {echo.leftWrite, echo.leftRead, echo.rightWrite, echo.rightRead};
  for (int32_t index : indices) {
    const uint32_t room = static_cast<uint32_t>(EchoLineLength - 1 - index);
    if (count > room) count = room;
  }
  return count & ~3u;
}

// Passes `count` frames (a multiple of four, reaching no line's end) through
// both lines and adds them into the frames in one sweep. Neither line's
// delay (13230 frames or more, or a full turn) lets a read here see a write
// made in the same sweep, so this equals EchoStep frame by frame.
void EchoAndAccumulateFours(const PanPair* pairs, int16_t* frame, uint32_t count, EchoPair& echo) {
  const __m128 leftLevel = _mm_set1_ps(echo.leftLevel);
  const __m128 rightLevel = _mm_set1_ps(echo.rightLevel);
  const __m128d leftFeedback = _mm_set1_pd(static_cast<double>(echo.leftFeedback));
  const __m128d rightFeedback = _mm_set1_pd(static_cast<double>(echo.rightFeedback));
  const float* leftRead = echo.leftLine + echo.leftRead;
  float* leftWrite = echo.leftLine + echo.leftWrite;
  const float* rightRead = echo.rightLine + echo.rightRead;
  float* rightWrite = echo.rightLine + echo.rightWrite;
  for (uint32_t i = 0; i < count; i += 4) {
    const __m128 left = EchoFour(LaneFour<0>(pairs + i), leftRead + i, leftWrite + i, leftLevel, leftFeedback);
    const __m128 right =
        EchoFour(LaneFour<1>(pairs + i), rightRead + i, rightWrite + i, rightLevel, rightFeedback);
    AccumulateFour(frame + 2 * i, left, right);
  }
  const int32_t advance = static_cast<int32_t>(count);
  echo.leftWrite += advance;
  echo.leftRead += advance;
  echo.rightWrite += advance;
  echo.rightRead += advance;
}

// The general path for frames near a line's end and for the last few of a
// block: frame by frame through EchoStep and Accumulate.
void EchoAndAccumulateSingly(const PanPair* pairs, int16_t* frame, uint32_t count, EchoPair& echo) {
  for (uint32_t i = 0; i < count; ++i, frame += 2) {
    const float left = EchoStep(pairs[i].left, echo.leftLevel, echo.leftLine, echo.leftWrite, echo.leftRead,
                                echo.leftFeedback);
    const float right = EchoStep(pairs[i].right, echo.rightLevel, echo.rightLine, echo.rightWrite,
                                 echo.rightRead, echo.rightFeedback);
    frame[0] = Accumulate(frame[0], left);
    frame[1] = Accumulate(frame[1], right);
  }
}

}  // namespace

void EchoAndAccumulate(const PanPair* pairs, int16_t* frames, uint32_t count, EchoPair& echo) {
  const uint32_t swept = FramesBeforeAnyWrap(echo, count);
  EchoAndAccumulateFours(pairs, frames, swept, echo);
  EchoAndAccumulateSingly(pairs + swept, frames + 2 * swept, count - swept, echo);
}
