// Median cut: start with one box holding every colour of the picture, split
// the box that strays most from its mean (the sum of the squared distances of
// its pixels) at the weighted median of its widest channel until there are
// enough boxes, and take each box's weighted mean.
#include "tools/zem-assets/quantise.h"

#include <algorithm>
#include <map>

namespace {

struct Counted {
  uint8_t c[4];
  uint64_t count;
};

struct Box {
  size_t first, last;  // colours [first, last) of the sorted list
};

uint32_t Pack(const uint8_t* c) { return c[0] | c[1] << 8 | c[2] << 16 | uint32_t(c[3]) << 24; }

// The widest channel of a box and its width.
std::pair<int32_t, int32_t> Widest(const std::vector<Counted>& colours, const Box& box) {
  int32_t best = 0, width = -1;
  for (int32_t ch = 0; ch < 4; ++ch) {
    int32_t lo = 255, hi = 0;
    for (size_t i = box.first; i < box.last; ++i) {
      lo = std::min<int32_t>(lo, colours[i].c[ch]);
      hi = std::max<int32_t>(hi, colours[i].c[ch]);
    }
    if (hi - lo > width) best = ch, width = hi - lo;
  }
  return {best, width};
}

// The sum of the squared distances of a box's pixels from their mean.
double Spread(const std::vector<Counted>& colours, const Box& box) {
  double spread = 0;
  for (int32_t ch = 0; ch < 4; ++ch) {
    double sum = 0, squares = 0, total = 0;
    for (size_t i = box.first; i < box.last; ++i) {
      const double v = colours[i].c[ch], n = double(colours[i].count);
      sum += v * n;
      squares += v * v * n;
      total += n;
    }
    spread += squares - sum * sum / total;
  }
  return spread;
}

}  // namespace

QuantisedPicture QuantisePicture(const std::vector<uint8_t>& rgba, int32_t colours) {
  colours = std::clamp(colours, 1, 256);
  std::map<uint32_t, uint64_t> counts;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) ++counts[Pack(&rgba[i])];
  std::vector<Counted> list;
  for (const auto& [colour, count] : counts) {
    list.push_back({{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)}, count});
  }

  QuantisedPicture out;
  if (list.size() <= size_t(colours)) {
    for (const Counted& c : list) out.palette.push_back(Pack(c.c));
  } else {
    std::vector<Box> boxes = {{0, list.size()}};
    while (boxes.size() < size_t(colours)) {
      // The box to split: the widest spread among those of more than one
      // colour, the first of equals.
      size_t pick = boxes.size();
      double pickSpread = -1;
      for (size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].last - boxes[b].first < 2) continue;
        const double spread = Spread(list, boxes[b]);
        if (spread > pickSpread) pick = b, pickSpread = spread;
      }
      if (pick == boxes.size()) break;
      const int32_t pickChannel = Widest(list, boxes[pick]).first;
      Box& box = boxes[pick];
      const int32_t ch = pickChannel;
      std::sort(list.begin() + box.first, list.begin() + box.last, [ch](const Counted& a, const Counted& b) {
        return a.c[ch] != b.c[ch] ? a.c[ch] < b.c[ch] : Pack(a.c) < Pack(b.c);
      });
      uint64_t total = 0, below = 0;
      for (size_t i = box.first; i < box.last; ++i) total += list[i].count;
      // The split leaves at least one colour on each side.
      size_t split = box.first + 1;
      for (size_t i = box.first; i + 1 < box.last; ++i) {
        below += list[i].count;
        split = i + 1;
        if (2 * below >= total) break;
      }
      const Box upper = {split, box.last};
      box.last = split;
      boxes.push_back(upper);
    }
    for (const Box& box : boxes) {
      uint64_t sum[4] = {0, 0, 0, 0}, total = 0;
      for (size_t i = box.first; i < box.last; ++i) {
        for (int32_t ch = 0; ch < 4; ++ch) sum[ch] += list[i].c[ch] * list[i].count;
        total += list[i].count;
      }
      uint8_t mean[4];
      for (int32_t ch = 0; ch < 4; ++ch) mean[ch] = uint8_t((sum[ch] + total / 2) / total);
      out.palette.push_back(Pack(mean));
    }
  }

  // Each pixel to its nearest entry, the first of equals.
  std::map<uint32_t, uint8_t> nearest;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const uint32_t colour = Pack(&rgba[i]);
    auto found = nearest.find(colour);
    if (found == nearest.end()) {
      int64_t best = -1;
      uint8_t index = 0;
      for (size_t e = 0; e < out.palette.size(); ++e) {
        int64_t d = 0;
        for (int32_t ch = 0; ch < 4; ++ch) {
          const int64_t diff = int64_t(rgba[i + ch]) - int64_t(out.palette[e] >> (8 * ch) & 0xFF);
          d += diff * diff;
        }
        if (best < 0 || d < best) best = d, index = uint8_t(e);
      }
      found = nearest.emplace(colour, index).first;
    }
    out.indices.push_back(found->second);
  }
  return out;
}
