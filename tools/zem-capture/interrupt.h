// Ctrl-C (and a polite kill) ends a capture cleanly: the frame loop stops
// at the next frame and the files written so far are finished.
#pragma once

// From here on SIGINT and SIGTERM only set the flag.
void CatchInterrupts();

// Whether one of them has arrived.
bool Interrupted();
