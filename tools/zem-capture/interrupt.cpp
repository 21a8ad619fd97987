// The interrupt flag, set from the signal handler.
#include "tools/zem-capture/interrupt.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t InterruptSeen = 0;

void NoteInterrupt(int) { InterruptSeen = 1; }

}  // namespace

void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return InterruptSeen != 0; }
