// The state the shell shares with the show: the requested display size and
// the key table. It lives beneath both rooms so that the show links without
// the shell, and the shell's tests and the tools can pair either with
// something of their own.
#include "platform/platform.h"

int32_t DisplayWidth;
int32_t DisplayHeight;
int32_t DisplayBits;

uint8_t KeyState[256];
