#!/bin/bash
# Checks that a Windows intro is a GUI executable of the given word size
# (PE32 for Intel 80386, or PE32+ for x86-64) whose imports are only DLLs
# that every Windows installation has.
#
# usage: check_exe.sh 32|64 ZEM.EXE
set -euo pipefail
bits=${1:?usage: check_exe.sh 32|64 ZEM.EXE}
exe=${2:?usage: check_exe.sh 32|64 ZEM.EXE}
case $bits in
  32) magic=010b kind=PE32 arch='i386' objdump=${OBJDUMP:-i686-w64-mingw32-objdump} ;;
  64) magic=020b kind=PE32+ arch='i386:x86-64' objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump} ;;
  *) echo "usage: check_exe.sh 32|64 ZEM.EXE" >&2; exit 2 ;;
esac

headers=$("$objdump" -p "$exe")
grep -q "^Magic[[:space:]]*$magic" <<<"$headers" || { echo "$exe: not a $kind image" >&2; exit 1; }
"$objdump" -f "$exe" | grep -q "architecture: $arch," ||
  { echo "$exe: not built for $arch" >&2; exit 1; }
grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || { echo "$exe: not a GUI program" >&2; exit 1; }
echo "$exe: $kind, $arch, GUI"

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
