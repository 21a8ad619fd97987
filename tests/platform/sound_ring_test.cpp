// The ring the SDL, web and virtual devices play, driven as the stream and
// an audio callback drive it: a writer that refills what the cursor passed,
// marking each pass's bytes with its own number, and a player that plays
// 10 ms at a time. Whatever happens between them (a late pass, a stall
// longer than the ring, a lost driver), a byte that plays is either silence
// or the sound of the one pass that wrote it for that very turn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sound_device.h"
#include "platform/sound_ring.h"

namespace {

constexpr uint32_t Tick = 1764;  // 10 ms
constexpr uint32_t Turn = SoundBufferBytes;

// What a pass wrote: its mark, and the play counts at which it sounds.
struct Span {
  uint64_t from, to;
  uint8_t mark;
};

struct Step {
  enum Kind { Play, PlayAndPass, Drop } kind;
  int times;
};

struct Scene {
  std::vector<Span> spans;
  uint32_t lastWrite = 0;
  uint8_t mark = 0;
  // The last pass before the last drop.
  uint8_t droppedMark = 0;
  uint64_t silentBytes = 0;  // after the first turn
  std::vector<std::string> faults;

  void Pass() {
    const uint64_t played = SoundRingPlayed();
    const uint32_t cursor = SoundRingCursor();
    const uint32_t n = (cursor + Turn - lastWrite) % Turn;
    uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    if (LockSoundRing(lastWrite, n, &first, &firstBytes, &second, &secondBytes)) {
      ++mark;
      std::memset(first, mark, firstBytes);
      if (second) std::memset(second, mark, secondBytes);
      UnlockSoundRing();
      spans.push_back({played + Turn - n, played + Turn, mark});
    }
    lastWrite = cursor;
  }

  void Play() {
    uint8_t out[Tick];
    const uint64_t from = SoundRingPlayed();
    PlaySoundRing(out, Tick);
    for (uint32_t i = 0; i < Tick; ++i) {
      const uint64_t at = from + i;
      if (out[i] == 0) {
        silentBytes += at >= Turn;
        continue;
      }
      const Span& span = spans.at(out[i] - 1);
      if (at < span.from || at >= span.to)
        faults.push_back("byte " + std::to_string(at) + " played the stale sound of pass " + std::to_string(out[i]));
      else if (out[i] <= droppedMark)
        faults.push_back("byte " + std::to_string(at) + " played sound mixed for the lost driver");
      if (faults.size() > 5) return;
    }
  }

};

TEST(SoundRing, PlaysFreshSoundOrSilenceNeverStale) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    uint64_t silentBytes;  // played after the first turn
    uint32_t underruns;
  };
  // Every case first runs one turn of passes on time.
  const Case cases[] = {
      {"passes on time", {{Step::PlayAndPass, 100}}, 0, 0},
      {"a pass late within the ring", {{Step::Play, 20}, {Step::PlayAndPass, 50}}, 0, 0},
      // 88200 bytes from the last refill's end: the rest of the stall, and
      // the part of the ring the first pass after it could not refill.
      {"a writer stalled for 600 ms", {{Step::Play, 60}, {Step::PlayAndPass, 60}}, 2 * Turn, 1},
      // A stall silences whole turns: from the last refill's end to the
      // first refill after it, which only refills what the cursor passed
      // in its last, partial turn.
      {"two stalls", {{Step::Play, 30}, {Step::PlayAndPass, 40}, {Step::Play, 30}, {Step::PlayAndPass, 40}},
       2 * Turn, 2},
      // The driver is lost after ten passes and replaced at once: one turn
      // of silence, the ring's counts untouched.
      {"a lost driver", {{Step::PlayAndPass, 10}, {Step::Drop, 1}, {Step::PlayAndPass, 60}}, Turn, 0},
      {"a driver lost during a stall", {{Step::Play, 40}, {Step::Drop, 1}, {Step::PlayAndPass, 60}}, Turn, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSoundRing();
    Scene run;
    for (int i = 0; i < 25; ++i) {
      run.Play();
      run.Pass();
    }
    for (const Step& step : c.steps) {
      for (int i = 0; i < step.times; ++i) {
        if (step.kind == Step::Drop) {
          DropSoundRing();
          run.droppedMark = run.mark;
          continue;
        }
        run.Play();
        if (step.kind == Step::PlayAndPass) run.Pass();
      }
    }
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(run.silentBytes, c.silentBytes);
    EXPECT_EQ(SoundRingUnderruns(), c.underruns);
  }
}

}  // namespace
