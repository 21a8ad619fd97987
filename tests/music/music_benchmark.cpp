// How fast the player renders: 60 s of the four-voice fixture song through
// FillAudio, in 10 ms regions as the live stream fills them. The goal is at
// least 1000 x real time on one core (60 s of music in under 60 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "music/mixer.h"
#include "music/music.h"
#include "tests/music/fixture.h"

namespace {

void RenderSixtySeconds(benchmark::State& state) {
  const std::vector<uint8_t> bytes = SongFixture().Build();
  std::vector<uint8_t> region(441 * 4);
  constexpr int Passes = 60 * 100;
  for (auto _ : state) {
    state.PauseTiming();
    LoadFixture(bytes);
    state.ResumeTiming();
    for (int pass = 0; pass < Passes; ++pass) FillAudio(region.data(), static_cast<uint32_t>(region.size()));
    benchmark::DoNotOptimize(region.data());
  }
  // Seconds of music per second of work.
  state.counters["x_real_time"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderSixtySeconds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
