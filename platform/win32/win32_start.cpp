// Windows backend: where the intro's process starts. The intro links no C
// runtime start-up code: Windows jumps here, this does the little of that
// start-up the intro needs, and WinMain runs the intro as in any program.
//
// What is left out on purpose: the command line (WinMain is handed an
// empty one: the intro reads none), thread-local storage (the executable
// has no TLS directory, so there are no TLS callbacks to run; an executable
// packer's stub would not run them either), the C library's own set-up
// (msvcrt.dll sets itself up when Windows loads it), exit handlers and
// destructors (the process ends with ExitProcess).
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

// The constructors of globals with dynamic initialisation, which the linker
// gathers into one list: -1, the constructors, then 0.
extern "C" void (*__CTOR_LIST__[])();

// 32-bit Windows may enter with the stack aligned to 4 bytes only; the
// compiled code keeps 16 for its SSE2 spills, so the entry realigns it.
extern "C" __attribute__((force_align_arg_pointer)) void ZemStart() {
  // The x87 unit in the state the test programs' start-up leaves it in
  // (extended precision, every exception masked): the maths functions that
  // still use it then round as they do under the tests.
  __asm__ volatile("fninit");
  // Run in reverse order of the list, as the usual start-up does.
  int count = 0;
  while (__CTOR_LIST__[count + 1] != nullptr) ++count;
  while (count > 0) __CTOR_LIST__[count--]();
  char noArguments[] = "";
  ExitProcess(static_cast<UINT>(WinMain(GetModuleHandleA(nullptr), nullptr, noArguments, SW_SHOWDEFAULT)));
}
