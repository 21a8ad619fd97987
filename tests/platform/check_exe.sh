#!/bin/bash
# Checks that the Windows intro is a PE32 Intel 80386 GUI executable whose
# imports are only DLLs that every Windows installation has.
set -euo pipefail
exe=${1:?usage: check_exe.sh ZEM.EXE}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

headers=$("$objdump" -p "$exe")
grep -q '^Magic[[:space:]]*010b' <<<"$headers" || { echo "$exe: not a PE32 image" >&2; exit 1; }
"$objdump" -f "$exe" | grep -q 'architecture: i386' || { echo "$exe: not built for Intel 80386" >&2; exit 1; }
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || { echo "$exe: not a GUI program" >&2; exit 1; }

allowed='^(kernel32|user32|gdi32|opengl32|msvcrt|dsound|winmm|advapi32|ole32)\.dll$'
status=0
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  echo "imports $lower"
  if ! grep -Eq "$allowed" <<<"$lower"; then
    echo "$exe: imports $dll, which is not a Windows system DLL" >&2
    status=1
  fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
exit $status
