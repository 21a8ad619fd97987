#!/bin/bash
# Checks a packed Windows intro beside its unpacked twin: the flags Windows
# reads (no-execute data, a dynamic base, and 64-bit addresses on x86-64),
# the same resource types at the top of the resource directory, a stub that
# imports from kernel32 alone, and the same functions resolved as the twin
# imports; prints both sizes.
#
# usage: check_packed.sh 32|64 ZEM-PACK PACKED.EXE UNPACKED.EXE
set -euo pipefail
usage="usage: check_packed.sh 32|64 ZEM-PACK PACKED.EXE UNPACKED.EXE"
bits=${1:?$usage} packer=${2:?$usage} packed=${3:?$usage} unpacked=${4:?$usage}
case $bits in
  32) objdump=${OBJDUMP:-i686-w64-mingw32-objdump} flags='DYNAMIC_BASE NX_COMPAT' ;;
  64) objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump} flags='DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA' ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

status=0
refuse() { echo "$packed: $*" >&2; status=1; }

echo "$packed: $(stat -c %s "$packed") bytes packed, $(stat -c %s "$unpacked") unpacked"
headers=$("$objdump" -p "$packed")
for flag in $flags; do
  grep -q "^[[:space:]]*$flag\$" <<<"$headers" || refuse "DllCharacteristics lacks $flag"
done

# The resource types: the entries of the directory's first level.
types() { "$objdump" -p "$1" | sed -n 's/^[0-9a-f]\{3\}   Entry: ID: \(0x[0-9a-f]*\),.*/\1/p' | sort; }
packed_types=$(types "$packed")
[ -n "$packed_types" ] || refuse "has no resources"
[ "$packed_types" = "$(types "$unpacked")" ] ||
  refuse "resource types $(echo $packed_types) differ from the twin's $(echo $(types "$unpacked"))"
echo "resource types: $(echo $packed_types)"

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]')
[ "$dlls" = kernel32.dll ] || refuse "the stub imports from $(echo $dlls), not kernel32.dll alone"
echo "the stub imports from $dlls"

resolved=$("$packer" --imports "$packed") || refuse "its imports cannot be read"
twin=$("$packer" --imports "$unpacked")
if [ "$resolved" = "$twin" ]; then
  echo "resolves the twin's $(wc -l <<<"$twin") imports"
else
  refuse "resolves other imports than its twin's:"
  diff <(echo "$twin") <(echo "$resolved") >&2 || true
fi
exit $status
