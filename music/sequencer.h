// The sequencer: the 50 Hz tick, the row update and the music's start-up.
#pragma once

#include <cstdint>

#include "music/channel.h"

extern ChannelState Channels[MaxVoices];
extern uint8_t Speed;           // ticks per row
extern uint8_t SpeedCountdown;  // ticks until the next row
extern uint8_t AdvanceCounter;  // song-position advances of all channels, 1 to 5
// 1 once a module has been parsed and set up; the tick does nothing before.
extern int32_t ModuleReady;

void MusicTick();
void UpdateRow(ChannelState& channel, VoiceRegisters& voice);

// Everything the player owns back to its zero state of program start: the
// module image and slots, channels, voices, the tick countdown. Tests and
// tools call it (after StopAudioStream) before loading another module.
void ClearPlayerState();
