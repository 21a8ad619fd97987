// The encoder of the packer's stream (unpack.h describes the format).
#include "pack/coder.h"

#include "pack/unpack.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// ----------------------------------------------------------------------------
// Range encoder: low carries into the bytes already written through a cache
// byte and a count of 0xFF bytes waiting behind it.

struct RangeEncoder {
  std::vector<uint8_t> out;
  uint64_t low = 0;
  uint32_t range = 0xFFFFFFFFu;
  uint8_t cache = 0;
  uint64_t cacheSize = 1;
};

void ShiftLow(RangeEncoder &rc) {
  if (static_cast<uint32_t>(rc.low) < 0xFF000000u || (rc.low >> 32) != 0) {
    uint8_t carry = static_cast<uint8_t>(rc.low >> 32);
    uint8_t byte = rc.cache;
    do {
      rc.out.push_back(static_cast<uint8_t>(byte + carry));
      byte = 0xFF;
    } while (--rc.cacheSize != 0);
    rc.cache = static_cast<uint8_t>(rc.low >> 24);
  }
  rc.cacheSize++;
  rc.low = (rc.low & 0x00FFFFFFu) << 8;
}

void EncodeBit(RangeEncoder &rc, uint16_t &prob, unsigned bit) {
  uint32_t bound = (rc.range >> ZEM_PROB_BITS) * prob;
  if (!bit) {
    rc.range = bound;
    prob = static_cast<uint16_t>(prob + ((ZEM_PROB_ONE - prob) >> ZEM_PROB_MOVE));
  } else {
    rc.low += bound;
    rc.range -= bound;
    prob = static_cast<uint16_t>(prob - (prob >> ZEM_PROB_MOVE));
  }
  if (rc.range < ZEM_RANGE_TOP) {
    rc.range <<= 8;
    ShiftLow(rc);
  }
}

void Flush(RangeEncoder &rc) {
  for (int i = 0; i < ZEM_RANGE_HEAD; i++)
    ShiftLow(rc);
}

void EncodeTree(RangeEncoder &rc, uint16_t *probs, int bits, uint32_t value) {
  uint32_t node = 1;
  for (int i = bits - 1; i >= 0; i--) {
    unsigned bit = (value >> i) & 1;
    EncodeBit(rc, probs[node], bit);
    node = (node << 1) | bit;
  }
}

void EncodeReverseTree(RangeEncoder &rc, uint16_t *probs, int bits, uint32_t value) {
  uint32_t node = 1;
  for (int i = 0; i < bits; i++) {
    unsigned bit = (value >> i) & 1;
    EncodeBit(rc, probs[node], bit);
    node = (node << 1) | bit;
  }
}

void EncodeMatchedLiteral(RangeEncoder &rc, uint16_t *probs, uint32_t value, uint32_t matched) {
  uint32_t symbol = 1;
  int i = 7;
  for (; i >= 0; i--) {
    uint32_t matchedBit = (matched >> i) & 1;
    uint32_t bit = (value >> i) & 1;
    EncodeBit(rc, probs[0x100 + (matchedBit << 8) + symbol], bit);
    symbol = (symbol << 1) | bit;
    if (bit != matchedBit) {
      i--;
      break;
    }
  }
  for (; i >= 0; i--) {
    uint32_t bit = (value >> i) & 1;
    EncodeBit(rc, probs[symbol], bit);
    symbol = (symbol << 1) | bit;
  }
}

void EncodeLength(RangeEncoder &rc, ZemLengthModel &m, uint32_t length) {
  uint32_t value = length - ZEM_MATCH_MIN;
  const uint32_t part = 1u << ZEM_LENGTH_LOW_BITS;
  if (value < part) {
    EncodeBit(rc, m.choice, 0);
    EncodeTree(rc, m.low, ZEM_LENGTH_LOW_BITS, value);
  } else if (value < 2 * part) {
    EncodeBit(rc, m.choice, 1);
    EncodeBit(rc, m.choice2, 0);
    EncodeTree(rc, m.mid, ZEM_LENGTH_LOW_BITS, value - part);
  } else {
    EncodeBit(rc, m.choice, 1);
    EncodeBit(rc, m.choice2, 1);
    EncodeTree(rc, m.high, ZEM_LENGTH_HIGH_BITS, value - 2 * part);
  }
}

int HighestBit(uint32_t value) {
  int bit = 0;
  while (value >>= 1)
    bit++;
  return bit;
}

// distance is the back offset minus one.
void EncodeDistance(RangeEncoder &rc, ZemModel &m, uint32_t length, uint32_t distance) {
  uint32_t context = std::min<uint32_t>(length - ZEM_MATCH_MIN, ZEM_SLOT_CONTEXTS - 1);
  if (distance < 4) {
    EncodeTree(rc, m.slot[context], ZEM_SLOT_BITS, distance);
    return;
  }
  int top = HighestBit(distance);
  uint32_t slot = static_cast<uint32_t>(2 * top) | ((distance >> (top - 1)) & 1);
  EncodeTree(rc, m.slot[context], ZEM_SLOT_BITS, slot);
  int extraBits = top - 1;
  int lowBits = std::min(extraBits, ZEM_ALIGN_BITS);
  for (int i = extraBits - 1; i >= lowBits; i--)
    EncodeBit(rc, m.extra[slot][i], (distance >> i) & 1);
  EncodeReverseTree(rc, m.align[slot], lowBits, distance & ((1u << lowBits) - 1));
}

// ----------------------------------------------------------------------------
// Match finder: chains of earlier positions with the same three-byte hash.

constexpr int HashBits = 16;
// How many earlier positions a search looks at, and the length at which it
// stops looking for a longer one.
constexpr int ChainDepth = 256;
constexpr uint32_t NiceLength = 273;

struct MatchFinder {
  const uint8_t *data;
  size_t size;
  std::vector<int64_t> head;
  std::vector<int64_t> previous;
  size_t inserted = 0;
};

uint32_t Hash3(const uint8_t *p) {
  return ((p[0] << 16 | p[1] << 8 | p[2]) * 2654435761u) >> (32 - HashBits);
}

// Enters every position before end into the chains.
void InsertUpTo(MatchFinder &mf, size_t end) {
  for (; mf.inserted < end; mf.inserted++) {
    if (mf.inserted + 3 > mf.size)
      continue;
    uint32_t h = Hash3(mf.data + mf.inserted);
    mf.previous[mf.inserted] = mf.head[h];
    mf.head[h] = static_cast<int64_t>(mf.inserted);
  }
}

uint32_t MatchLength(const uint8_t *data, size_t size, size_t pos, size_t from) {
  size_t limit = std::min<size_t>(ZEM_MATCH_MAX, size - pos);
  size_t n = 0;
  while (n < limit && data[from + n] == data[pos + n])
    n++;
  return static_cast<uint32_t>(n);
}

struct Match {
  uint32_t length = 0;
  size_t distance = 0;  // back offset, 1 and more
};

Match FindMatch(MatchFinder &mf, size_t pos) {
  InsertUpTo(mf, pos);
  Match best;
  if (pos + 3 > mf.size)
    return best;
  int64_t candidate = mf.head[Hash3(mf.data + pos)];
  for (int depth = 0; candidate >= 0 && depth < ChainDepth; depth++) {
    size_t from = static_cast<size_t>(candidate);
    uint32_t length = MatchLength(mf.data, mf.size, pos, from);
    if (length > best.length) {
      best.length = length;
      best.distance = pos - from;
      if (length >= NiceLength)
        break;
    }
    candidate = mf.previous[from];
  }
  // A short match far away costs more than its literals.
  if (best.length < 3 || (best.length == 3 && best.distance > (1u << 14)))
    best.length = 0;
  return best;
}

}  // namespace

// ----------------------------------------------------------------------------
// The parse

std::vector<uint8_t> PackStream(const uint8_t *data, size_t size) {
  RangeEncoder rc;
  auto model = std::make_unique<ZemModel>();
  ZemResetModel(model.get());
  MatchFinder mf{data, size, std::vector<int64_t>(size_t{1} << HashBits, -1), std::vector<int64_t>(size, -1)};

  size_t pos = 0;
  // The last four distances, the latest first (pack/unpack.h).
  size_t repeats[ZEM_REPEATS] = {0, 0, 0, 0};
  unsigned state = ZEM_STATE_LITERAL;
  // The match at nextPos, when a lazy step has already looked there.
  Match next;
  size_t nextPos = SIZE_MAX;
  while (pos < size) {
    Match match = nextPos == pos ? next : FindMatch(mf, pos);
    // The longest of the last four distances, the most recent on a tie.
    uint32_t repeatLength = 0;
    unsigned which = 0;
    for (unsigned i = 0; i < ZEM_REPEATS; i++) {
      uint32_t length = repeats[i] && repeats[i] <= pos ? MatchLength(data, size, pos, pos - repeats[i]) : 0;
      if (length > repeatLength) {
        repeatLength = length;
        which = i;
      }
    }
    if (repeatLength < ZEM_MATCH_MIN)
      repeatLength = 0;
    // The last distance again costs little, so it wins unless a match is
    // two bytes longer; a literal now wins when the next position starts a
    // match two bytes longer than this one.
    bool useRepeat = repeatLength && repeatLength + 1 >= match.length;
    bool useMatch = !useRepeat && match.length;
    if (useMatch && pos + 1 < size) {
      next = FindMatch(mf, pos + 1);
      nextPos = pos + 1;
      if (next.length > match.length + 1)
        useMatch = false;
    }
    if (useRepeat) {
      EncodeBit(rc, model->isMatch[state], 1);
      EncodeBit(rc, model->isRepeat[state], 1);
      EncodeBit(rc, model->repeatFirst[state], which != 0);
      if (which) {
        EncodeBit(rc, model->repeatSecond[state], which != 1);
        if (which != 1)
          EncodeBit(rc, model->repeatThird[state], which == 3);
      }
      size_t distance = repeats[which];
      for (; which > 0; which--)
        repeats[which] = repeats[which - 1];
      repeats[0] = distance;
      EncodeLength(rc, model->repeatLength, repeatLength);
      state = ZEM_STATE_REPEAT;
      pos += repeatLength;
    } else if (useMatch) {
      EncodeBit(rc, model->isMatch[state], 1);
      EncodeBit(rc, model->isRepeat[state], 0);
      EncodeLength(rc, model->matchLength, match.length);
      EncodeDistance(rc, *model, match.length, static_cast<uint32_t>(match.distance - 1));
      for (unsigned i = ZEM_REPEATS - 1; i > 0; i--)
        repeats[i] = repeats[i - 1];
      repeats[0] = match.distance;
      state = ZEM_STATE_MATCH;
      pos += match.length;
    } else {
      EncodeBit(rc, model->isMatch[state], 0);
      unsigned context = pos ? data[pos - 1] >> ZEM_LITERAL_CONTEXT_SHIFT : 0;
      if (state != ZEM_STATE_LITERAL)
        EncodeMatchedLiteral(rc, model->literal[context], data[pos], data[pos - repeats[0]]);
      else
        EncodeTree(rc, model->literal[context], 8, data[pos]);
      state = ZEM_STATE_LITERAL;
      pos++;
    }
  }
  Flush(rc);
  return rc.out;
}
