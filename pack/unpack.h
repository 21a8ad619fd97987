// The packer's stream format and its decoder, in plain C: the stub links it
// into every packed executable, the packer checks its own output with it and
// the fuzz target feeds it anything.
//
// The stream is LZ77 packets through an adaptive binary range coder. Every
// bit is coded with an 11-bit probability that moves a sixteenth of the way
// toward each bit it codes. A packet is one of
//   literal   isMatch[state] = 0, then the byte through an 8-bit tree chosen
//             by the top three bits of the byte before it; right after a
//             match or repeat, its bits are coded beside those of the byte
//             at the last distance (each with probabilities of their own
//             while the two agree), as the byte that ended the match;
//   repeat    isMatch = 1, isRepeat[state] = 1, then which of the last four
//             distances (0 in repeatFirst[state]; else 1 with 0 in
//             repeatSecond[state]; else 2 or 3 by repeatThird[state]),
//             which moves to the front of the four, then a length;
//   match     isMatch = 1, isRepeat = 0, a length, then the distance minus
//             one as a 6-bit slot (tree chosen by the length, 2, 3, 4 or
//             more) and the slot's extra bits: above the low four each with a
//             probability of its own, the low four through a 4-bit tree of
//             the slot's, least significant bit first; it goes to the front
//             of the last four distances.
// The state is the kind of the packet before (literal, match, repeat).
// A length is 2 to 273: a choice bit for 2..9 (3-bit tree), a second for
// 10..17 (3-bit tree), otherwise 18..273 (8-bit tree). Slots 0..3 are the
// distances 0..3 themselves; slot s >= 4 has (s / 2 - 1) extra bits over a
// base of (2 + s % 2) << (s / 2 - 1).
//
// The stream has no end marker: the decoder is told the unpacked length and
// stops there. It never reads or writes outside the buffers it is given, on
// any input: a match reaching before the output's start or past its end, or
// a read past the input's end, makes it fail; every packet writes at least
// one byte, so it always ends.
#ifndef ZEM_PACK_UNPACK_H
#define ZEM_PACK_UNPACK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZEM_PROB_BITS 11
#define ZEM_PROB_ONE (1u << ZEM_PROB_BITS)
#define ZEM_PROB_MOVE 4
// The range is renormalised a byte at a time while it is below this.
#define ZEM_RANGE_TOP (1u << 24)
// The encoder's last flush is five bytes, and the decoder starts with five.
#define ZEM_RANGE_HEAD 5

#define ZEM_STATE_LITERAL 0
#define ZEM_STATE_MATCH 1
#define ZEM_STATE_REPEAT 2
#define ZEM_STATES 3
#define ZEM_LITERAL_CONTEXTS 8
#define ZEM_LITERAL_CONTEXT_SHIFT 5
#define ZEM_MATCH_MIN 2
#define ZEM_LENGTH_LOW_BITS 3
#define ZEM_LENGTH_HIGH_BITS 8
#define ZEM_MATCH_MAX (ZEM_MATCH_MIN + 2 * (1 << ZEM_LENGTH_LOW_BITS) + (1 << ZEM_LENGTH_HIGH_BITS) - 1)
#define ZEM_SLOT_BITS 6
#define ZEM_SLOTS (1 << ZEM_SLOT_BITS)
#define ZEM_SLOT_CONTEXTS 4
#define ZEM_ALIGN_BITS 4
#define ZEM_EXTRA_BITS_MAX 30
#define ZEM_REPEATS 4

typedef struct ZemLengthModel {
  uint16_t choice;
  uint16_t choice2;
  uint16_t low[1 << ZEM_LENGTH_LOW_BITS];
  uint16_t mid[1 << ZEM_LENGTH_LOW_BITS];
  uint16_t high[1 << ZEM_LENGTH_HIGH_BITS];
} ZemLengthModel;

// Every probability of the stream; the encoder and the decoder start from
// the same even odds (ZemResetModel).
typedef struct ZemModel {
  uint16_t isMatch[ZEM_STATES];
  uint16_t isRepeat[ZEM_STATES];
  uint16_t repeatFirst[ZEM_STATES];
  uint16_t repeatSecond[ZEM_STATES];
  uint16_t repeatThird[ZEM_STATES];
  // Per context: the plain tree (256), then the tree beside a matched byte
  // whose next bit is 0 (256), then 1 (256).
  uint16_t literal[ZEM_LITERAL_CONTEXTS][3 * 256];
  ZemLengthModel matchLength;
  ZemLengthModel repeatLength;
  uint16_t slot[ZEM_SLOT_CONTEXTS][ZEM_SLOTS];
  uint16_t extra[ZEM_SLOTS][ZEM_EXTRA_BITS_MAX];
  uint16_t align[ZEM_SLOTS][1 << ZEM_ALIGN_BITS];
} ZemModel;

void ZemResetModel(ZemModel *model);

// Decodes exactly outSize bytes from in[0..inSize) into out. Returns 1 when
// the stream made exactly that many bytes without reading past its end,
// 0 otherwise (out then holds garbage, never more than outSize bytes).
int ZemUnpack(const uint8_t *in, size_t inSize, uint8_t *out, size_t outSize, ZemModel *model);

// The x86 filter: the 32-bit operand after each E8 (CALL) and E9 (JMP)
// byte is stored as an absolute address (the operand plus the address of
// the next instruction, here start + offset + 5), which repeats where the
// same function is called from many places. The filter skips the four
// operand bytes it converts, so both directions see the same opcodes.
void ZemFilterX86(uint8_t *code, size_t size, uint32_t start);
void ZemUnfilterX86(uint8_t *code, size_t size, uint32_t start);

// CRC-32 (the reflected polynomial 0xEDB88320) of data, continued from crc
// (0 to start).
uint32_t ZemCrc32(uint32_t crc, const uint8_t *data, size_t size);

#ifdef __cplusplus
}
#endif

#endif
