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
// Prices: what a bit costs at a probability, in 1/256 of a bit, from the
// model as it stands when a stretch of the input is parsed.

constexpr int PriceFraction = 8;

// -log2(p / ZEM_PROB_ONE) in 1/256 bits for every probability, by integer
// squaring so that every host makes the same table (and the same stream).
struct PriceTable {
  uint32_t bit[ZEM_PROB_ONE];
  PriceTable() {
    bit[0] = 0;
    for (uint32_t p = 1; p < ZEM_PROB_ONE; p++) {
      int whole = HighestBit(p);
      // p / 2^whole in [1, 2), with 31 fractional bits.
      uint64_t y = (static_cast<uint64_t>(p) << 31) >> whole;
      uint32_t log = static_cast<uint32_t>(whole) << PriceFraction;
      for (int i = PriceFraction - 1; i >= 0; i--) {
        y = (y * y) >> 31;
        if (y >= (uint64_t{1} << 32)) {
          y >>= 1;
          log |= 1u << i;
        }
      }
      bit[p] = (static_cast<uint32_t>(ZEM_PROB_BITS) << PriceFraction) - log;
    }
  }
};

const PriceTable Prices;

uint32_t BitPrice(uint16_t prob, unsigned bit) {
  return Prices.bit[bit ? ZEM_PROB_ONE - prob : prob];
}

uint32_t TreePrice(const uint16_t *probs, int bits, uint32_t value) {
  uint32_t price = 0;
  uint32_t node = 1;
  for (int i = bits - 1; i >= 0; i--) {
    unsigned bit = (value >> i) & 1;
    price += BitPrice(probs[node], bit);
    node = (node << 1) | bit;
  }
  return price;
}

uint32_t ReverseTreePrice(const uint16_t *probs, int bits, uint32_t value) {
  uint32_t price = 0;
  uint32_t node = 1;
  for (int i = 0; i < bits; i++) {
    unsigned bit = (value >> i) & 1;
    price += BitPrice(probs[node], bit);
    node = (node << 1) | bit;
  }
  return price;
}

uint32_t MatchedLiteralPrice(const uint16_t *probs, uint32_t value, uint32_t matched) {
  uint32_t price = 0;
  uint32_t symbol = 1;
  int i = 7;
  for (; i >= 0; i--) {
    uint32_t matchedBit = (matched >> i) & 1;
    uint32_t bit = (value >> i) & 1;
    price += BitPrice(probs[0x100 + (matchedBit << 8) + symbol], bit);
    symbol = (symbol << 1) | bit;
    if (bit != matchedBit) {
      i--;
      break;
    }
  }
  for (; i >= 0; i--) {
    uint32_t bit = (value >> i) & 1;
    price += BitPrice(probs[symbol], bit);
    symbol = (symbol << 1) | bit;
  }
  return price;
}

uint32_t LengthPrice(const ZemLengthModel &m, uint32_t length) {
  uint32_t value = length - ZEM_MATCH_MIN;
  const uint32_t part = 1u << ZEM_LENGTH_LOW_BITS;
  if (value < part)
    return BitPrice(m.choice, 0) + TreePrice(m.low, ZEM_LENGTH_LOW_BITS, value);
  if (value < 2 * part)
    return BitPrice(m.choice, 1) + BitPrice(m.choice2, 0) + TreePrice(m.mid, ZEM_LENGTH_LOW_BITS, value - part);
  return BitPrice(m.choice, 1) + BitPrice(m.choice2, 1) + TreePrice(m.high, ZEM_LENGTH_HIGH_BITS, value - 2 * part);
}

uint32_t DistanceSlot(uint32_t distance) {
  if (distance < 4)
    return distance;
  int top = HighestBit(distance);
  return static_cast<uint32_t>(2 * top) | ((distance >> (top - 1)) & 1);
}

// The bits after the slot.
uint32_t DistanceExtraPrice(const ZemModel &m, uint32_t distance) {
  if (distance < 4)
    return 0;
  uint32_t slot = DistanceSlot(distance);
  int extraBits = static_cast<int>(slot >> 1) - 1;
  int lowBits = std::min(extraBits, ZEM_ALIGN_BITS);
  uint32_t price = 0;
  for (int i = extraBits - 1; i >= lowBits; i--)
    price += BitPrice(m.extra[slot][i], (distance >> i) & 1);
  return price + ReverseTreePrice(m.align[slot], lowBits, distance & ((1u << lowBits) - 1));
}

uint32_t SlotContext(uint32_t length) {
  return std::min<uint32_t>(length - ZEM_MATCH_MIN, ZEM_SLOT_CONTEXTS - 1);
}

// The prices that do not depend on the bytes, taken once per stretch.
struct PriceCache {
  uint32_t matchLength[ZEM_MATCH_MAX + 1];
  uint32_t repeatLength[ZEM_MATCH_MAX + 1];
  uint32_t slot[ZEM_SLOT_CONTEXTS][ZEM_SLOTS];
};

void TakePrices(PriceCache &cache, const ZemModel &m) {
  for (uint32_t length = ZEM_MATCH_MIN; length <= ZEM_MATCH_MAX; length++) {
    cache.matchLength[length] = LengthPrice(m.matchLength, length);
    cache.repeatLength[length] = LengthPrice(m.repeatLength, length);
  }
  for (uint32_t c = 0; c < ZEM_SLOT_CONTEXTS; c++)
    for (uint32_t s = 0; s < ZEM_SLOTS; s++)
      cache.slot[c][s] = TreePrice(m.slot[c], ZEM_SLOT_BITS, s);
}

uint32_t RepeatChoicePrice(const ZemModel &m, unsigned state, unsigned which) {
  uint32_t price = BitPrice(m.repeatFirst[state], which != 0);
  if (which) {
    price += BitPrice(m.repeatSecond[state], which != 1);
    if (which != 1)
      price += BitPrice(m.repeatThird[state], which == 3);
  }
  return price;
}

// ----------------------------------------------------------------------------
// Match finder: chains of earlier positions with the same three-byte hash,
// and the latest position of every two-byte pair for the shortest matches.

constexpr int HashBits = 16;
// How many earlier positions a search looks at, and the length at which it
// stops looking for a longer one.
constexpr int ChainDepth = 1024;
constexpr uint32_t NiceLength = ZEM_MATCH_MAX;
// A two-byte match further back than this costs more than its literals.
constexpr size_t PairReach = 1u << 8;

struct MatchFinder {
  const uint8_t *data = nullptr;
  size_t size = 0;
  std::vector<int64_t> head;
  std::vector<int64_t> previous;
  std::vector<int64_t> pair;
  size_t inserted = 0;
};

uint32_t Hash3(const uint8_t *p) {
  return ((p[0] << 16 | p[1] << 8 | p[2]) * 2654435761u) >> (32 - HashBits);
}

uint32_t Pair(const uint8_t *p) {
  return static_cast<uint32_t>(p[0] << 8 | p[1]);
}

// Enters every position before end into the chains.
void InsertUpTo(MatchFinder &mf, size_t end) {
  for (; mf.inserted < end; mf.inserted++) {
    if (mf.inserted + 2 <= mf.size)
      mf.pair[Pair(mf.data + mf.inserted)] = static_cast<int64_t>(mf.inserted);
    if (mf.inserted + 3 > mf.size)
      continue;
    uint32_t h = Hash3(mf.data + mf.inserted);
    mf.previous[mf.inserted] = mf.head[h];
    mf.head[h] = static_cast<int64_t>(mf.inserted);
  }
}

uint32_t MatchLength(const uint8_t *data, size_t limit, size_t pos, size_t from) {
  size_t n = 0;
  while (n < limit && data[from + n] == data[pos + n])
    n++;
  return static_cast<uint32_t>(n);
}

struct Match {
  uint32_t length;
  uint32_t distance;  // back offset, 1 and more
};

// The matches at pos no longer than limit, each longer than the one before
// and the nearest of its length, into found; returns their count.
size_t FindMatches(MatchFinder &mf, size_t pos, size_t limit, Match *found) {
  InsertUpTo(mf, pos);
  size_t count = 0;
  uint32_t best = 1;
  if (limit < ZEM_MATCH_MIN)
    return 0;
  int64_t near = mf.pair[Pair(mf.data + pos)];
  if (near >= 0 && pos - static_cast<size_t>(near) <= PairReach) {
    best = MatchLength(mf.data, limit, pos, static_cast<size_t>(near));
    found[count++] = {best, static_cast<uint32_t>(pos - static_cast<size_t>(near))};
  }
  if (limit < 3)
    return count;
  int64_t candidate = mf.head[Hash3(mf.data + pos)];
  for (int depth = 0; candidate >= 0 && depth < ChainDepth && best < limit; depth++) {
    size_t from = static_cast<size_t>(candidate);
    // Only a candidate that beats the best so far at its last byte can.
    if (mf.data[from + best] == mf.data[pos + best]) {
      uint32_t length = MatchLength(mf.data, limit, pos, from);
      if (length > best) {
        best = length;
        found[count++] = {length, static_cast<uint32_t>(pos - from)};
        if (length >= NiceLength)
          break;
      }
    }
    candidate = mf.previous[from];
  }
  return count;
}

// The matches of every position, found once in order (the stretches
// overlap), up to the input's end or the longest length.
struct MatchCache {
  MatchFinder finder;
  std::vector<size_t> first;  // where each position's matches begin in all
  std::vector<Match> all;
  std::vector<Match> found;
  size_t searched = 0;
};

// Positions inside a long match taken without a parse are entered in the
// chains but never searched.
void SkipMatches(MatchCache &cache, size_t end) {
  for (; cache.searched < end; cache.searched++)
    cache.first[cache.searched + 1] = cache.all.size();
}

const Match *MatchesAt(MatchCache &cache, size_t pos, size_t &count) {
  for (; cache.searched <= pos; cache.searched++) {
    size_t limit = std::min<size_t>(ZEM_MATCH_MAX, cache.finder.size - cache.searched);
    size_t n = FindMatches(cache.finder, cache.searched, limit, cache.found.data());
    cache.all.insert(cache.all.end(), cache.found.begin(), cache.found.begin() + static_cast<std::ptrdiff_t>(n));
    cache.first[cache.searched + 1] = cache.all.size();
  }
  count = cache.first[pos + 1] - cache.first[pos];
  return cache.all.data() + cache.first[pos];
}

// ----------------------------------------------------------------------------
// The packets, as the encoder writes them

struct Encoder {
  RangeEncoder rc;
  std::unique_ptr<ZemModel> model;
  // The last four distances, the latest first (pack/unpack.h).
  uint32_t repeats[ZEM_REPEATS] = {0, 0, 0, 0};
  unsigned state = ZEM_STATE_LITERAL;
};

void PutLiteral(Encoder &e, const uint8_t *data, size_t pos) {
  ZemModel &m = *e.model;
  EncodeBit(e.rc, m.isMatch[e.state], 0);
  unsigned context = pos ? data[pos - 1] >> ZEM_LITERAL_CONTEXT_SHIFT : 0;
  if (e.state != ZEM_STATE_LITERAL)
    EncodeMatchedLiteral(e.rc, m.literal[context], data[pos], data[pos - e.repeats[0]]);
  else
    EncodeTree(e.rc, m.literal[context], 8, data[pos]);
  e.state = ZEM_STATE_LITERAL;
}

void PutRepeat(Encoder &e, unsigned which, uint32_t length) {
  ZemModel &m = *e.model;
  EncodeBit(e.rc, m.isMatch[e.state], 1);
  EncodeBit(e.rc, m.isRepeat[e.state], 1);
  EncodeBit(e.rc, m.repeatFirst[e.state], which != 0);
  if (which) {
    EncodeBit(e.rc, m.repeatSecond[e.state], which != 1);
    if (which != 1)
      EncodeBit(e.rc, m.repeatThird[e.state], which == 3);
  }
  uint32_t distance = e.repeats[which];
  for (; which > 0; which--)
    e.repeats[which] = e.repeats[which - 1];
  e.repeats[0] = distance;
  EncodeLength(e.rc, m.repeatLength, length);
  e.state = ZEM_STATE_REPEAT;
}

void PutMatch(Encoder &e, uint32_t length, uint32_t distance) {
  ZemModel &m = *e.model;
  EncodeBit(e.rc, m.isMatch[e.state], 1);
  EncodeBit(e.rc, m.isRepeat[e.state], 0);
  EncodeLength(e.rc, m.matchLength, length);
  EncodeDistance(e.rc, m, length, distance - 1);
  for (unsigned i = ZEM_REPEATS - 1; i > 0; i--)
    e.repeats[i] = e.repeats[i - 1];
  e.repeats[0] = distance;
  e.state = ZEM_STATE_MATCH;
}

// ----------------------------------------------------------------------------
// The parse: the input is taken a stretch at a time; over each stretch a
// forward pass finds the cheapest way to reach every position (literal,
// one of the last four distances or a new match, at the model's prices as
// the stretch begins), each position remembering the distances and state of
// its cheapest way there; the cheapest way to the stretch's end is then
// written up to the first packet that ends past a quarter of the stretch,
// which moves the model on, and the next stretch starts there: the
// prices stay close to the model's as it learns, and no packet is cut short
// by a stretch's end but the input's. (On the intro's images, 512 and a
// quarter pack smaller than longer stretches or larger shares written.)

constexpr size_t StretchLength = 512;
constexpr size_t StretchWritten = StretchLength / 4;
// A match as long as a packet can be is taken without a parse: runs of
// zeros, the bulk of an image, then cost no parse at all.
constexpr uint32_t LongEnough = ZEM_MATCH_MAX;

// A literal then the last distance again is a way of its own, as is a whole
// match or repeat then a literal and its distance again, so that the
// distance is not lost when another way reaches the literal's end.
enum PacketKind : uint8_t { Literal, Repeat, NewMatch, LiteralThenRepeat, RepeatThenRepeat, NewMatchThenRepeat };

struct Node {
  uint64_t cost;
  uint32_t from;      // the position the packet starts at
  uint32_t length;    // of the packet
  uint32_t distance;  // a new match's
  uint32_t first;     // the length of a match or repeat before a literal
  PacketKind kind;
  uint8_t which;      // a repeat's
  uint8_t state;
  uint32_t repeats[ZEM_REPEATS];
};

// Takes the packet into to when it gets there more cheaply; to's distances
// are then at's, for the caller to move on.
bool Reach(Node &to, const Node &at, uint64_t cost, uint32_t from, PacketKind kind, uint32_t length,
           unsigned state) {
  if (cost >= to.cost)
    return false;
  to.cost = cost;
  to.from = from;
  to.kind = kind;
  to.length = length;
  to.state = static_cast<uint8_t>(state);
  std::copy(at.repeats, at.repeats + ZEM_REPEATS, to.repeats);
  return true;
}

// After a match or repeat of distance that ends at pos: a literal, then
// the same distance again as far as it reaches; 0 when it reaches too little.
uint32_t RepeatAfterLiteral(const uint8_t *data, size_t pos, size_t end, uint32_t distance) {
  if (pos + 1 + ZEM_MATCH_MIN > end)
    return 0;
  uint32_t length =
      MatchLength(data, std::min<size_t>(ZEM_MATCH_MAX, end - pos - 1), pos + 1, pos + 1 - distance);
  return length >= ZEM_MATCH_MIN ? length : 0;
}

// The price of that literal and repeat, after a packet that left state.
uint64_t LiteralThenRepeatPrice(const ZemModel &m, const PriceCache &prices, unsigned state, const uint8_t *data,
                                size_t pos, uint32_t distance, uint32_t length) {
  unsigned context = data[pos - 1] >> ZEM_LITERAL_CONTEXT_SHIFT;
  return BitPrice(m.isMatch[state], 0) +
         MatchedLiteralPrice(m.literal[context], data[pos], data[pos - distance]) +
         BitPrice(m.isMatch[ZEM_STATE_LITERAL], 1) + BitPrice(m.isRepeat[ZEM_STATE_LITERAL], 1) +
         RepeatChoicePrice(m, ZEM_STATE_LITERAL, 0) + prices.repeatLength[length];
}

// Writes the cheapest way to nodes[span], from its first packet up to the
// first that ends at or past stop; returns the position after it.
size_t WritePath(Encoder &e, const uint8_t *data, size_t start, const std::vector<Node> &nodes, size_t span,
                 size_t stop) {
  std::vector<uint32_t> path;
  for (size_t i = span; i > 0; i = nodes[i].from)
    path.push_back(static_cast<uint32_t>(i));
  size_t written = start;
  for (size_t k = path.size(); k-- > 0 && written < stop;) {
    const Node &n = nodes[path[k]];
    size_t pos = start + n.from;
    if (n.kind == Literal) {
      PutLiteral(e, data, pos);
    } else if (n.kind == LiteralThenRepeat) {
      PutLiteral(e, data, pos);
      PutRepeat(e, 0, n.length);
    } else if (n.kind == Repeat) {
      PutRepeat(e, n.which, n.length);
    } else if (n.kind == NewMatch) {
      PutMatch(e, n.length, n.distance);
    } else {
      if (n.kind == RepeatThenRepeat)
        PutRepeat(e, n.which, n.first);
      else
        PutMatch(e, n.first, n.distance);
      PutLiteral(e, data, pos + n.first);
      PutRepeat(e, 0, n.length);
    }
    written = start + path[k];
  }
  return written;
}

// Returns the position after the last packet written.
size_t ParseStretch(Encoder &e, MatchCache &matches, size_t start, size_t end, std::vector<Node> &nodes) {
  const uint8_t *data = matches.finder.data;
  const ZemModel &m = *e.model;
  PriceCache prices;
  TakePrices(prices, m);
  size_t span = end - start;
  for (size_t i = 0; i <= span; i++)
    nodes[i].cost = UINT64_MAX;
  nodes[0].cost = 0;
  nodes[0].state = static_cast<uint8_t>(e.state);
  std::copy(e.repeats, e.repeats + ZEM_REPEATS, nodes[0].repeats);
  for (size_t i = 0; i < span; i++) {
    size_t pos = start + i;
    const Node &at = nodes[i];
    unsigned state = at.state;
    size_t limit = std::min<size_t>(ZEM_MATCH_MAX, end - pos);
    size_t count;
    const Match *found = MatchesAt(matches, pos, count);
    // A match LongEnough is taken as it is, after the cheapest way to it.
    {
      size_t whole = std::min<size_t>(ZEM_MATCH_MAX, matches.finder.size - pos);
      uint32_t longest = count ? found[count - 1].length : 0;
      unsigned which = ZEM_REPEATS;
      uint32_t repeatLength = 0;
      for (unsigned r = 0; r < ZEM_REPEATS; r++) {
        uint32_t distance = at.repeats[r];
        uint32_t length = distance && distance <= pos ? MatchLength(data, whole, pos, pos - distance) : 0;
        if (length > repeatLength) {
          repeatLength = length;
          which = r;
        }
      }
      if (std::max(longest, repeatLength) >= LongEnough) {
        WritePath(e, data, start, nodes, i, pos);
        if (repeatLength + 1 >= longest) {
          PutRepeat(e, which, repeatLength);
          longest = repeatLength;
        } else {
          PutMatch(e, longest, found[count - 1].distance);
        }
        SkipMatches(matches, pos + longest);
        return pos + longest;
      }
    }
    // A literal.
    {
      unsigned context = pos ? data[pos - 1] >> ZEM_LITERAL_CONTEXT_SHIFT : 0;
      uint32_t price = BitPrice(m.isMatch[state], 0);
      if (state != ZEM_STATE_LITERAL)
        price += MatchedLiteralPrice(m.literal[context], data[pos], data[pos - at.repeats[0]]);
      else
        price += TreePrice(m.literal[context], 8, data[pos]);
      Reach(nodes[i + 1], at, at.cost + price, static_cast<uint32_t>(i), Literal, 1, ZEM_STATE_LITERAL);
      // and the last distance again after it, as far as it reaches.
      uint32_t distance = at.repeats[0];
      if (distance && distance <= pos && limit > ZEM_MATCH_MIN && data[pos] != data[pos - distance]) {
        uint32_t length = MatchLength(data, limit - 1, pos + 1, pos + 1 - distance);
        if (length >= ZEM_MATCH_MIN) {
          uint64_t cost = at.cost + price + BitPrice(m.isMatch[ZEM_STATE_LITERAL], 1) +
                          BitPrice(m.isRepeat[ZEM_STATE_LITERAL], 1) + RepeatChoicePrice(m, ZEM_STATE_LITERAL, 0) +
                          prices.repeatLength[length];
          Reach(nodes[i + 1 + length], at, cost, static_cast<uint32_t>(i), LiteralThenRepeat, length,
                ZEM_STATE_REPEAT);
        }
      }
    }
    uint32_t matchPrice = BitPrice(m.isMatch[state], 1);
    // The last four distances, every length they reach.
    for (unsigned which = 0; which < ZEM_REPEATS; which++) {
      uint32_t distance = at.repeats[which];
      if (!distance || distance > pos)
        continue;
      uint32_t length = MatchLength(data, limit, pos, pos - distance);
      uint64_t base = at.cost + matchPrice + BitPrice(m.isRepeat[state], 1) + RepeatChoicePrice(m, state, which);
      for (uint32_t l = ZEM_MATCH_MIN; l <= length; l++) {
        Node &to = nodes[i + l];
        if (Reach(to, at, base + prices.repeatLength[l], static_cast<uint32_t>(i), Repeat, l, ZEM_STATE_REPEAT)) {
          to.which = static_cast<uint8_t>(which);
          uint32_t chosen = at.repeats[which];
          for (unsigned k = which; k > 0; k--)
            to.repeats[k] = to.repeats[k - 1];
          to.repeats[0] = chosen;
        }
      }
      uint32_t again = length < ZEM_MATCH_MAX && length >= ZEM_MATCH_MIN
                           ? RepeatAfterLiteral(data, pos + length, end, distance) : 0;
      if (again) {
        uint64_t cost = base + prices.repeatLength[length] +
                        LiteralThenRepeatPrice(m, prices, ZEM_STATE_REPEAT, data, pos + length, distance, again);
        Node &to = nodes[i + length + 1 + again];
        if (Reach(to, at, cost, static_cast<uint32_t>(i), RepeatThenRepeat, again, ZEM_STATE_REPEAT)) {
          to.which = static_cast<uint8_t>(which);
          to.first = length;
          for (unsigned k = which; k > 0; k--)
            to.repeats[k] = to.repeats[k - 1];
          to.repeats[0] = distance;
        }
      }
    }
    // New matches, every length up to each one's, at its nearest distance.
    uint64_t base = at.cost + matchPrice + BitPrice(m.isRepeat[state], 0);
    uint32_t shorter = ZEM_MATCH_MIN - 1;
    for (size_t k = 0; k < count && shorter < limit; k++) {
      const Match &match = found[k];
      uint32_t longest = std::min<uint32_t>(match.length, static_cast<uint32_t>(limit));
      uint32_t distance = match.distance - 1;
      uint32_t extra = DistanceExtraPrice(m, distance);
      uint32_t slot = DistanceSlot(distance);
      for (uint32_t l = shorter + 1; l <= longest; l++) {
        Node &to = nodes[i + l];
        uint64_t cost = base + prices.matchLength[l] + prices.slot[SlotContext(l)][slot] + extra;
        if (Reach(to, at, cost, static_cast<uint32_t>(i), NewMatch, l, ZEM_STATE_MATCH)) {
          to.distance = match.distance;
          for (unsigned r = ZEM_REPEATS - 1; r > 0; r--)
            to.repeats[r] = to.repeats[r - 1];
          to.repeats[0] = match.distance;
        }
      }
      uint32_t again = longest == match.length && longest < ZEM_MATCH_MAX
                           ? RepeatAfterLiteral(data, pos + longest, end, match.distance) : 0;
      if (again) {
        uint64_t cost = base + prices.matchLength[longest] + prices.slot[SlotContext(longest)][slot] + extra +
                        LiteralThenRepeatPrice(m, prices, ZEM_STATE_MATCH, data, pos + longest, match.distance, again);
        Node &to = nodes[i + longest + 1 + again];
        if (Reach(to, at, cost, static_cast<uint32_t>(i), NewMatchThenRepeat, again, ZEM_STATE_REPEAT)) {
          to.distance = match.distance;
          to.first = longest;
          for (unsigned r = ZEM_REPEATS - 1; r > 0; r--)
            to.repeats[r] = to.repeats[r - 1];
          to.repeats[0] = match.distance;
        }
      }
      shorter = longest;
    }
  }
  return WritePath(e, data, start, nodes, span, start + StretchWritten);
}

}  // namespace

std::vector<uint8_t> PackStream(const uint8_t *data, size_t size) {
  Encoder e;
  e.model = std::make_unique<ZemModel>();
  ZemResetModel(e.model.get());
  auto matches = std::make_unique<MatchCache>();
  MatchFinder &mf = matches->finder;
  mf.data = data;
  mf.size = size;
  mf.head.assign(size_t{1} << HashBits, -1);
  mf.previous.assign(size, -1);
  mf.pair.assign(size_t{1} << 16, -1);
  matches->first.assign(size + 1, 0);
  matches->found.resize(ZEM_MATCH_MAX + 2);
  std::vector<Node> nodes(StretchLength + 1);
  for (size_t start = 0; start < size;)
    start = ParseStretch(e, *matches, start, std::min(size, start + StretchLength), nodes);
  Flush(e.rc);
  return e.rc.out;
}
