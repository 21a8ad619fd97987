// The music as the capture hears it: the virtual sound device advanced by
// exactly one frame's worth of sound per update, optionally written to a WAV.
#pragma once

// Starts writing to `wavPath` when it is not null. Returns 0 when the file
// cannot be made.
int OpenCaptureSound(const char* wavPath);
// After update `frame` at `fps` updates per second: what the device plays
// during that frame is taken (and written), the cursor moves on, and one
// stream pass refills what it passed, as the live stream does.
void AdvanceCaptureSound(long frame, int fps);
// Finishes the WAV header. Returns 0 when the file could not be written.
int CloseCaptureSound();
