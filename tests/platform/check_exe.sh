#!/bin/bash
# Checks that a Windows intro is a GUI executable of the given word size
# (PE32 for Intel 80386, or PE32+ for x86-64) with address space layout
# randomisation and no-execute data (and 64-bit addresses throughout on
# x86-64), whose manifest makes it aware of each monitor's scale, names the
# Windows versions it was made for and the common controls of version 6 and
# asks for no more rights than its user's, and whose imports are only the
# Windows DLLs it has always needed (the newer scale functions and the fine
# timer are looked up as it runs). It has no thread-local storage directory,
# whose callbacks neither its own entry point nor an executable packer's stub
# would run; and where the image still has its symbol table (as linked, not
# stripped), none of the runtime it does without has crept back in.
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

status=0
refuse() { echo "$exe: $*" >&2; status=1; }

flags='DYNAMIC_BASE NX_COMPAT'
[ "$bits" = 64 ] && flags="$flags HIGH_ENTROPY_VA"
for flag in $flags; do
  grep -q "^[[:space:]]*$flag\$" <<<"$headers" || refuse "DllCharacteristics lacks $flag"
done
echo "flags $flags"

# The manifest: a resource of type 24 (RT_MANIFEST) at the top of the
# resource directory, the one XML document in the file, stored as written.
grep -Eq '^[0-9a-f]+   Entry: ID: 0x000018,' <<<"$headers" || refuse "has no manifest resource"
manifest=$(LC_ALL=C sed -n '/<assembly /,/<\/assembly>/p' "$exe" | LC_ALL=C tr -d '\000')
[ -n "$manifest" ] || refuse "has no application manifest"
need() {
  if grep -q -- "$2" <<<"$manifest"; then echo "manifest: $1"; else refuse "manifest lacks $1 ($2)"; fi
}
need "per-monitor v2 scale awareness" '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>'
need "the system's scale before Windows 10" '<dpiAware[^>]*>true</dpiAware>'
need "Windows 7" 'supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"'
need "Windows 8" 'supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"'
need "Windows 8.1" 'supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"'
need "Windows 10 and 11" 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'
need "common controls 6" 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
need "the invoker's rights" 'requestedExecutionLevel level="asInvoker"'

# Exactly the DLLs the window, GL, the sound and the C runtime need; anything
# newer or optional is looked up as the intro runs.
allowed='^(kernel32|user32|gdi32|opengl32|msvcrt|dsound)\.dll$'
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  echo "imports $lower"
  if ! grep -Eq "$allowed" <<<"$lower"; then
    refuse "imports $dll, beyond the Windows DLLs it needs (look newer functions up as it runs)"
  fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")

# Entry 9 of the data directories: the thread-local storage directory.
tls=$(sed -n 's/^Entry 9 \([0-9a-f]*\) \([0-9a-f]*\) .*/\1 \2/p' <<<"$headers")
if [ -z "$tls" ]; then
  refuse "objdump shows no thread-local storage entry"
elif grep -q '[1-9a-f]' <<<"$tls"; then
  refuse "has a thread-local storage directory (at, size: $tls)"
else
  echo "no thread-local storage"
fi

# The runtime the intro does without, by the names that would bring it back:
# the printf family and its float conversion, threads over winpthreads, C++
# exceptions, their unwinding and static guards, the C++ library, the C
# runtime's start-up code.
symbols=$("$objdump" -t "$exe")
if ! grep -q '^\[ *[0-9]*\]' <<<"$symbols"; then
  echo "no symbol table: the runtime's pieces are judged on the linked executable"
else
  crept=$(grep -oE '__mingw_pformat|__gdtoa|pthread_[a-z_]+|__gxx_personality_[a-z0-9]+|_Unwind_[A-Za-z]+|__cxa_[a-z_]+|_ZSt[A-Za-z0-9_]+|__tmainCRTStartup' \
    <<<"$symbols" | sort -u) || true
  if [ -n "$crept" ]; then
    refuse "links runtime it does without ($(wc -l <<<"$crept") names, such as $(head -n 5 <<<"$crept" | tr '\n' ' '))"
  else
    echo "no printf family, winpthreads, exceptions, C++ library or C runtime start-up"
  fi
fi
exit $status
