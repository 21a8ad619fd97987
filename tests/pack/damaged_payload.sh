#!/bin/bash
# A packed executable whose packed image is damaged never runs it: with a
# byte flipped at the start, middle or end of the packed image, the image's
# recorded length cut short or another byte of the stub's record flipped,
# the stub ends the process with its refusal of a CRC-32 that does not match
# (0xE2, 226) before it unpacks a byte; a file cut short in its packed image is refused before
# anything runs, with a non-zero status.
#
# usage: damaged_payload.sh WORK-DIR PACKED.EXE RUNNER [ARG...]
#        (RUNNER: wine, or cmake/wine64.sh, as the build's emulator)
set -euo pipefail
usage="usage: damaged_payload.sh WORK-DIR PACKED.EXE RUNNER [ARG...]"
work=${1:?$usage} packed=${2:?$usage}
shift 2
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
export WINEDEBUG=-all
mkdir -p "$work"

# Where the packed image lies in the file, and where its length is
# recorded: the stub's record follows its two magic words.
read -r payload_at payload_size size_at < <(python3 - "$packed" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
record = d.find(struct.pack('<II', 0x4B43415A, 0x5A454D31))
if record < 0:
    sys.exit('no packed image record')
# magic (8), record RVA (4), padding (4), original base (8), then the packed
# image's RVA and length.
payload_rva, payload_size = struct.unpack_from('<II', d, record + 24)
pe = struct.unpack_from('<I', d, 0x3C)[0]
sections, optional = struct.unpack_from('<H', d, pe + 6)[0], struct.unpack_from('<H', d, pe + 20)[0]
for i in range(sections):
    s = pe + 24 + optional + 40 * i
    rva, raw_size, raw_at = struct.unpack_from('<III', d, s + 12)
    if rva <= payload_rva < rva + raw_size:
        print(raw_at + payload_rva - rva, payload_size, record + 28)
        break
else:
    sys.exit('the packed image lies in no section')
PY
)
echo "packed image: $payload_size bytes at file offset $payload_at"

runner=("$@")
status=0
# Runs the damaged copy in candidate.exe, kept as NAME.exe, and judges its
# exit status: one of ALLOWED, and neither 0 nor a hang.
try() {
  local name=$1 allowed=$2 copy=$work/$1.exe code=0
  mv "$work/candidate.exe" "$copy"
  timeout 120 "${runner[@]}" "$copy" >/dev/null 2>&1 || code=$?
  if [ $code = 124 ]; then
    echo "$name: still running after 120 s" >&2; status=1
  elif ! grep -Eqw -- "$code" <<<"$allowed"; then
    echo "$name: ended with status $code, not one of: $allowed" >&2; status=1
  else
    echo "$name: ended with status $code"
  fi
}
# Writes the file with the byte at offset $1 changed.
flip() {
  cp "$packed" "$work/candidate.exe"
  local byte
  byte=$(od -An -tu1 -j "$1" -N1 "$packed" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ 0x55)))" |
    dd of="$work/candidate.exe" bs=1 seek="$1" conv=notrunc status=none
}

refusals=226
flip "$payload_at"; try flipped-first "$refusals"
flip $((payload_at + payload_size / 2)); try flipped-middle "$refusals"
flip $((payload_at + payload_size - 1)); try flipped-last "$refusals"
# The recorded length halved: the stream runs out before the image is whole.
cp "$packed" "$work/candidate.exe"
printf "$(printf '\\%03o' $(((payload_size / 2) & 255)) $(((payload_size / 2) >> 8 & 255)) $(((payload_size / 2) >> 16 & 255)))" |
  dd of="$work/candidate.exe" bs=1 seek="$size_at" conv=notrunc status=none
try length-halved "$refusals"
# A byte of the stub's record flipped (the unpacked image's RVA).
flip $((size_at + 8)); try record-flipped "$refusals"
# The file itself cut in the middle of the packed image: the loader refuses
# it (any status but 0; an access violation's 5 would mean it ran).
head -c $((payload_at + payload_size / 2)) "$packed" > "$work/candidate.exe"
try file-cut "[1-46-9]|[1-9][0-9]+"
exit $status
