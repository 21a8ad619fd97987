// The music player's public face: what the show and the tools call.
//
// The show reaches the music only through LoadModule and StartMusic. Tools and
// tests load any module bytes with LoadModuleBytes and then drive the same
// stream pass (stream.h) or fill path (mixer.h) that the live intro uses.
#pragma once

#include <cstddef>
#include <cstdint>

// Starts the audio stream on the sound device (the window handle is what
// DirectSound's cooperative level needs; null elsewhere), parses the intro's
// own module and gives every channel and voice its starting state.
// Returns 1 when the music is ready to start, 0 otherwise; on 0 the show
// simply runs silent.
int LoadModule(void* window);

// The same for any module bytes. The bytes must stay in place, unchanged,
// for as long as the music plays: voices play sample bytes straight out of
// them.
int LoadModuleBytes(const uint8_t* bytes, size_t size, void* window);

// Lets the streaming thread mix and tick. Only the first call changes
// anything; calling it on every frame is harmless.
void StartMusic();

// The intro's own module as compiled into the program. Returns 1 and sets
// *bytes and *size when this build carries one, 0 when it does not.
int EmbeddedModule(const uint8_t** bytes, size_t* size);
