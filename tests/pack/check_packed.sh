#!/bin/bash
# Checks a packed Windows intro beside its unpacked twin: the flags Windows
# reads (no-execute data, a dynamic base, and 64-bit addresses on x86-64),
# the same resource types at the top of the resource directory, each
# resource the twin's own bytes (the manifest the same XML, its comments and
# layout aside), a stub that imports from kernel32 alone, and the same functions resolved as the twin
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

# Every resource, by its path in the directory: the same bytes as the
# twin's, but the manifest, which has to read as the same XML.
python3 - "$packed" "$unpacked" <<'PY' || refuse "its resources differ from the twin's"
import struct, sys
import xml.etree.ElementTree as ET

def resources(path):
    d = open(path, 'rb').read()
    pe = struct.unpack_from('<I', d, 0x3C)[0]
    count, optional = struct.unpack_from('<H', d, pe + 6)[0], struct.unpack_from('<H', d, pe + 20)[0]
    wide = struct.unpack_from('<H', d, pe + 24)[0] == 0x20B
    root = struct.unpack_from('<I', d, pe + 24 + (112 if wide else 96) + 16)[0]
    sections = [struct.unpack_from('<III', d, pe + 24 + optional + 40 * i + 12) for i in range(count)]
    def at(rva):
        for start, raw_size, raw_at in sections:
            if start <= rva < start + raw_size:
                return raw_at + rva - start
        sys.exit(f"{path}: RVA {rva:#x} lies in no section's bytes")
    found = {}
    def walk(table, ids):
        named, numbered = struct.unpack_from('<HH', d, at(root + table) + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from('<II', d, at(root + table) + 16 + 8 * i)
            if target & 0x80000000:
                walk(target & 0x7FFFFFFF, ids + (name,))
            else:
                rva, size = struct.unpack_from('<II', d, at(root + target))
                found[ids + (name,)] = d[at(rva):at(rva) + size]
    walk(0, ())
    return found

packed, twin = resources(sys.argv[1]), resources(sys.argv[2])
if sorted(packed) != sorted(twin):
    sys.exit(f"resources {sorted(packed)}, the twin's {sorted(twin)}")
for key, data in twin.items():
    if key[0] == 24:
        xml = [ET.canonicalize(text.decode(), strip_text=True) for text in (data, packed[key])]
        same = xml[0] == xml[1]
    else:
        same = data == packed[key]
    if not same:
        sys.exit(f"resource {key} differs from the twin's")
print(f"{len(twin)} resources as the twin's")
PY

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
