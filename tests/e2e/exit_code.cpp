// Runs a Windows program and writes the exit code it ended with to a file,
// before this program itself ends. Under wine the status of the loader
// process is not always the program's: wine's server kills a process whose
// threads have all ended but which has not left within a fraction of a
// second (its libraries' teardown, on a loaded machine), and the loader's
// status is then that of SIGKILL. The end-to-end tests read the exit code
// from here.
//
// usage: exit_code.exe CODE-FILE PROGRAM
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: exit_code.exe CODE-FILE PROGRAM\n");
    return 2;
  }
  // The program's own command line: its name, quoted.
  static wchar_t command[32768];
  if (_snwprintf(command, 32767, L"\"%ls\"", argv[2]) < 0) {
    std::fprintf(stderr, "exit_code: the program's name is too long\n");
    return 2;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(argv[2], command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "exit_code: cannot start %ls (error %lu)\n", argv[2], GetLastError());
    return 2;
  }
  CloseHandle(process.hThread);
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.hProcess, &code)) {
    std::fprintf(stderr, "exit_code: lost track of %ls (error %lu)\n", argv[2], GetLastError());
    return 2;
  }
  FILE* file = _wfopen(argv[1], L"w");
  if (file == nullptr || std::fprintf(file, "%lu\n", code) < 0 || std::fclose(file) != 0) {
    std::fprintf(stderr, "exit_code: cannot write %ls\n", argv[1]);
    return 2;
  }
  return static_cast<int>(code);
}
