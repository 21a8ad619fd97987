// The tick, the row update, and loading a module into the player.
#include "music/sequencer.h"

#include "music/mixer.h"
#include "music/music.h"
#include "music/stream.h"

ChannelState Channels[MaxVoices];
uint8_t Speed;
uint8_t SpeedCountdown;
uint8_t AdvanceCounter;
int32_t ModuleReady;

namespace {

// The note byte that ends a pattern early.
constexpr uint8_t PatternEnd = 0x49;
constexpr uint8_t DefaultSpeed = 3;

// The pattern number at a song position, if the module has that pattern;
// a number past the patterns keeps the channel on the pattern it has.
void EnterPattern(ChannelState& channel, int32_t column) {
  const uint8_t pattern = ModuleByte(column);
  if (pattern < Module.patternCount) channel.patternOffset = Module.patternArea + PatternRows * pattern;
  const int32_t songLength = Module.songLength;
  channel.noteTranspose = static_cast<int8_t>(ModuleByte(column + songLength));
  channel.soundTranspose = static_cast<int8_t>(ModuleByte(column + 2 * songLength));
}

}  // namespace

// ---------------------------------------------------------------------------
// The row update
// ---------------------------------------------------------------------------

void UpdateRow(ChannelState& channel, VoiceRegisters& voice) {
  const int32_t songLength = Module.songLength;
  const int32_t infoPlane = PatternRows * Module.patternCount;
  int32_t noteAt = channel.patternOffset + channel.row;

  if (channel.row == PatternRows || ModuleByte(noteAt) == PatternEnd) {
    channel.row = 0;
    channel.songPosition += 1;
    if (channel.songPosition >= songLength) channel.songPosition = 0;
    EnterPattern(channel, channel.songColumn + channel.songPosition);
    // The counter reaches 5 on channel 0's advance when the channels move
    // together, so channel 0 reads the new position's speed.
    AdvanceCounter += 1;
    if (AdvanceCounter == 5) {
      AdvanceCounter = 1;
      const uint8_t speed = ModuleByte(Module.speedColumn + channel.songPosition);
      if (speed != 0) Speed = SpeedCountdown = speed;
    }
    // Row 0 of the new pattern plays at once, whatever its note byte.
    noteAt = channel.patternOffset;
  }

  const uint8_t noteByte = ModuleByte(noteAt);
  const uint8_t info = ModuleByte(noteAt + infoPlane);
  if (noteByte != 0) {
    channel.pitchOffset = 0;
    channel.portamento = 0;
    channel.note = noteByte & 0x7F;
    StopVoice(voice);
    // The instrument is a volume macro; numbers past the module's macros use
    // the default block.
    const int instrument = ((info & InfoValueBits) + channel.soundTranspose) & InfoValueBits;
    const int32_t volumeMacro = instrument > Module.volumeMacroCount - 1
                                    ? Module.defaultMacro
                                    : Module.volumeMacroArea + MacroSize * instrument;
    channel.volumeSpeed = channel.volumeCountdown = ModuleByte(volumeMacro);
    const uint8_t freqMacroNumber = ModuleByte(volumeMacro + 1);
    channel.vibratoSpeed = ModuleByte(volumeMacro + 2);
    channel.vibratoFlags = 0x40;
    channel.vibratoDepth = channel.vibratoPosition = ModuleByte(volumeMacro + 3);
    channel.vibratoDelay = ModuleByte(volumeMacro + 4);
    channel.volumeSequence = volumeMacro + VolumeMacroHeaderSize;
    channel.volumeStep = 0;
    channel.volumeSustain = 0;
    channel.freqMacro = freqMacroNumber > Module.freqMacroCount - 1
                            ? Module.defaultMacro + 1
                            : Module.freqMacroArea + MacroSize * freqMacroNumber;
    channel.freqStep = 0;
    channel.freqSustain = 0;
  }
  if (info & InfoPortamentoOff) channel.portamento = 0;
  // The portamento value sits in the next info byte of the plane.
  if (info & InfoPortamentoNext)
    channel.portamento = static_cast<int8_t>(ModuleByte(noteAt + infoPlane + 1) & InfoValueBits);
  channel.row += 1;
}

// ---------------------------------------------------------------------------
// The tick
// ---------------------------------------------------------------------------

void MusicTick() {
  if (!ModuleReady) return;

  SpeedCountdown -= 1;
  if (SpeedCountdown == 0) {
    SpeedCountdown = Speed;
    for (int k = 0; k < ModuleChannels; ++k) UpdateRow(Channels[k], Voices[k]);
  }

  StartMask = 0;
  for (int k = Module.channelCount - 1; k >= 0; --k) {
    ChannelState& channel = Channels[k];
    VoiceRegisters& voice = Voices[k];
    StepMacros(channel, voice);
    voice.period = channel.period;
    voice.volume = channel.volume;
    ApplyPeriodAndVolume(voice);

    // One tick after a selection the sample's looping part becomes the part
    // the voice goes on with. A looping part that does not lie inside the
    // module is not loaded: the voice keeps looping what it has.
    if (channel.repeatCountdown != 0) {
      channel.repeatCountdown -= 1;
      if (channel.repeatCountdown == 1) {
        channel.repeatCountdown = 0;
        const int64_t start =
            channel.sampleStart ? (channel.sampleStart - Module.bytes) + static_cast<int64_t>(channel.repeatStart)
                                : -1;
        const int64_t bytes = channel.repeatLength == 0 ? 1 : 2 * static_cast<int64_t>(channel.repeatLength);
        if (ModuleSpanInside(start, bytes)) {
          voice.sampleStart = Module.bytes + start;
          voice.sampleLength = channel.repeatLength;
          LoadVoiceSample(voice);
        }
      }
    }
  }

  for (int k = Module.channelCount - 1; k >= 0; --k)
    if (StartMask & (1u << k)) StartVoice(Voices[k]);
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

int LoadModuleBytes(const uint8_t* bytes, size_t size, void* window) {
  ModuleReady = 0;
  if (!StartAudioStream(window, MusicTick)) return 0;
  if (size > INT32_MAX || !ParseModule(bytes, static_cast<int32_t>(size))) return 0;

  AdvanceCounter = 4;
  const int32_t songLength = Module.songLength;
  for (int k = 0; k < Module.channelCount; ++k) {
    ChannelState& channel = Channels[k];
    VoiceRegisters& voice = Voices[k];
    channel.channelBit = static_cast<uint16_t>(1u << k);
    channel.volumeCountdown = 1;
    channel.volumeSpeed = 1;
    // Every channel starts on the default macro block: as a volume
    // sequence from its first byte, as a frequency macro from its second.
    channel.volumeSequence = Module.defaultMacro;
    channel.freqMacro = Module.defaultMacro + 1;
    voice.sampleStart = bytes;
    voice.sampleLength = 1;
    LoadVoiceSample(voice);
    ApplyPeriodAndVolume(voice);
    channel.songColumn = Module.songTable + 3 * songLength * k;
    // A first pattern number past the patterns starts on pattern 0.
    channel.patternOffset = Module.patternArea;
    EnterPattern(channel, channel.songColumn);
  }

  const uint8_t speed = ModuleByte(Module.speedColumn);
  Speed = SpeedCountdown = speed != 0 ? speed : DefaultSpeed;
  for (int k = 0; k < Module.channelCount; ++k) SilenceVoice(Voices[k]);
  ModuleReady = 1;
  return 1;
}

void StartMusic() { SetMusicRunning(1); }

void ClearPlayerState() {
  ModuleReady = 0;
  ClearModule();
  for (ChannelState& channel : Channels) channel = ChannelState{};
  ClearVoices();
  ClearMixer();
  Speed = SpeedCountdown = AdvanceCounter = 0;
  StartMask = 0;
}
