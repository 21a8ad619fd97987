// The intro's music on the DirectSound device under wine when the buffer
// misbehaves: a hook answers in the buffer's place (another program taking
// the device makes a real buffer answer so), while the real stream and
// mixer play the intro's module into ALSA's null device. Whatever happens,
// what the stream writes, in order, is the music itself from its start: a
// lost buffer's sound is not played again, the music neither goes back nor
// skips, and a buffer that comes back is refilled whole.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "music/mixer.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "platform/sound_device.h"
#include "platform/win32/sound_dsound_hook.h"

namespace {

// What the hook does, set by each case before the device opens.
struct Faults {
  uint32_t strikeAfter;     // bytes written before the fault starts
  int loseBuffer;           // the buffer is lost when the fault starts
  int cursorFailures;       // cursor reads that fail from then on
  int restoreFailures;      // restores that fail (-1: every one)
  int playFailures;         // plays after the fault that fail (-1: every one)
};

Faults Plan;
constexpr int LateWriterMilliseconds = 60;
std::mutex Lock;
std::vector<uint8_t> Written;        // every byte handed back, in order
std::vector<uint32_t> Granted;       // bytes of each lock the hook let through
uint32_t GrantedAtStrike;            // locks let through before the fault
uint32_t WrittenAtStrike;
std::atomic<int> Struck{0}, Lost{0}, CursorFailuresLeft{0}, RestoreFailuresLeft{0}, PlayFailuresLeft{0};
std::atomic<int> Restores{0}, Plays{0}, CursorFailed{0};

BufferAnswer Hook(BufferCall call, const uint8_t* data, uint32_t bytes) {
  std::lock_guard<std::mutex> guard(Lock);
  // The fault starts at a pass's first call, its cursor read.
  if (!Struck && call == BufferCall::GetPosition && Written.size() >= Plan.strikeAfter) {
    Struck = 1;
    WrittenAtStrike = static_cast<uint32_t>(Written.size());
    GrantedAtStrike = static_cast<uint32_t>(Granted.size());
    Lost = Plan.loseBuffer;
    CursorFailuresLeft = Plan.cursorFailures;
    RestoreFailuresLeft = Plan.restoreFailures;
    PlayFailuresLeft = Plan.playFailures;
  }
  switch (call) {
    case BufferCall::GetPosition:
      if (CursorFailuresLeft > 0) {
        --CursorFailuresLeft;
        ++CursorFailed;
        return BufferAnswer::Fail;
      }
      return BufferAnswer::Pass;
    case BufferCall::GetStatus:
      return Lost ? BufferAnswer::Lost : BufferAnswer::Pass;
    case BufferCall::Lock:
      // The writer is late between its cursor read and the restore, as on a
      // busy machine: the real buffer plays on until the restore stops it.
      if (Lost) {
        SoundSleep(LateWriterMilliseconds);
        return BufferAnswer::Lost;
      }
      Granted.push_back(bytes);
      return BufferAnswer::Pass;
    case BufferCall::Restore:
      ++Restores;
      if (RestoreFailuresLeft != 0) {
        if (RestoreFailuresLeft > 0) --RestoreFailuresLeft;
        return BufferAnswer::Fail;
      }
      Lost = 0;
      return BufferAnswer::Pass;
    case BufferCall::Play:
      if (!Struck) return BufferAnswer::Pass;
      ++Plays;
      if (PlayFailuresLeft != 0) {
        if (PlayFailuresLeft > 0) --PlayFailuresLeft;
        return BufferAnswer::Fail;
      }
      return BufferAnswer::Pass;
    case BufferCall::Unlock:
      Written.insert(Written.end(), data, data + bytes);
      return BufferAnswer::Pass;
    default:
      return BufferAnswer::Pass;
  }
}

size_t WrittenSize() {
  std::lock_guard<std::mutex> guard(Lock);
  return Written.size();
}

// Waits up to `seconds` for `done`; the test's own deadline, not a timing.
template <typename Condition>
bool WaitFor(Condition done, int seconds) {
  for (int waited = 0; waited < seconds * 100; ++waited) {
    if (done()) return true;
    SoundSleep(10);
  }
  return done();
}

// The intro's module from its start, as the mixer makes it with nothing in
// the way.
std::vector<uint8_t> Reference(uint32_t bytes) {
  StopAudioStream();
  ClearPlayerState();
  EXPECT_EQ(LoadModule(nullptr), 1);
  std::vector<uint8_t> music(bytes);
  // In passes of 10 ms, as the streaming thread makes them.
  const uint32_t pass = 441 * SoundFrameBytes;
  for (uint32_t at = 0; at < bytes; at += pass) FillAudio(music.data() + at, std::min(pass, bytes - at));
  StopAudioStream();
  return music;
}

struct Case {
  const char* name;
  Faults faults;
  int recovers;           // the music goes on after the fault
  int restoresAtLeast;    // restores tried before the look
  int playsAtLeast;       // plays tried before the look
};

TEST(SoundDsoundLost, TheMusicGoesOnFromTheWritersPlace) {
  const uint32_t Turn = SoundBufferBytes;
  const std::vector<uint8_t> music = Reference(16 * Turn);
  // The comparison needs music that changes: more than silence.
  int sounding = 0;
  for (uint32_t i = 0; i < 2 * Turn; ++i) sounding += music[i] != 0;
  ASSERT_GT(sounding, 1000);

  const Case cases[] = {
      {"lost once", {2 * Turn, 1, 0, 0, 0}, 1, 1, 1},
      {"the cursor read fails many times", {2 * Turn, 0, 150, 0, 0}, 1, 0, 0},
      {"restore fails twice, then succeeds", {2 * Turn, 1, 0, 2, 0}, 1, 3, 1},
      {"never recovers", {2 * Turn, 1, 0, -1, 0}, 0, 3, 0},
      // Restored, but its play fails: the buffer stands stopped, not lost,
      // and its status brings it back.
      {"play fails once after the restore", {2 * Turn, 1, 0, 0, 1}, 1, 1, 2},
      {"play fails for good after the restore", {2 * Turn, 1, 0, 0, -1}, 0, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> guard(Lock);
      Plan = c.faults;
      Written.clear();
      Granted.clear();
      Struck = Lost = Restores = Plays = CursorFailed = 0;
    }
    SetBufferHook(Hook);
    ClearPlayerState();
    ASSERT_EQ(LoadModule(nullptr), 1);
    StartMusic();

    ASSERT_TRUE(WaitFor([] { return Struck.load() == 1; }, 30)) << "the music never reached the fault";
    ASSERT_TRUE(WaitFor([&] { return Restores.load() >= c.restoresAtLeast; }, 30))
        << Restores.load() << " restores tried";
    ASSERT_TRUE(WaitFor([&] { return Plays.load() >= c.playsAtLeast; }, 30)) << Plays.load() << " plays tried";
    if (c.faults.cursorFailures > 0) {
      ASSERT_TRUE(WaitFor([&] { return CursorFailed.load() == c.faults.cursorFailures; }, 30));
    }
    if (c.recovers) {
      ASSERT_TRUE(WaitFor([&] { return WrittenSize() >= WrittenAtStrike + 3 * Turn; }, 30))
          << "the music did not go on: " << WrittenSize() - WrittenAtStrike << " bytes after the fault";
    }
    // The exit as designed: the stream stops, the device closes.
    StopAudioStream();
    SetBufferHook(nullptr);

    std::lock_guard<std::mutex> guard(Lock);
    ASSERT_LE(Written.size(), music.size());
    size_t same = 0;
    while (same < Written.size() && Written[same] == music[same]) ++same;
    EXPECT_EQ(same, Written.size()) << "what was written leaves the music at byte " << same;
    if (c.faults.loseBuffer && c.recovers) {
      // The first lock after the buffer came back takes all of it.
      ASSERT_LT(GrantedAtStrike, Granted.size());
      EXPECT_EQ(Granted[GrantedAtStrike], Turn);
    }
    if (!c.recovers) {
      EXPECT_EQ(Written.size(), WrittenAtStrike) << "sound was written to a buffer never restored";
    }
  }
}

}  // namespace
