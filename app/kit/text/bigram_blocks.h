// A substring search over one long text that skips most of it: for every block of kBlockUnits
// UTF-16 units, a bitmap of the hashed unit pairs that start in the block. A needle can only
// start in a block whose bitmap, joined with the next block's, holds every pair of the needle;
// only those blocks are scanned. The bitmaps take kBlockBytes per block, 1/16 of the text's
// own size. Results are exactly those of QStringView::indexOf. Safe to share between threads once
// made.
#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class BigramBlocks {
 public:
  static constexpr qsizetype kBlockUnits = 4096;
  static constexpr size_t kBlockBytes = 512;

  explicit BigramBlocks(QString text) : text_(std::move(text)) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text_.utf16());
    const qsizetype size = text_.size();
    bits_.resize(size_t((size + kBlockUnits - 1) / kBlockUnits) * kWords);
    for (qsizetype at = 0; at + 1 < size; ++at) {
      const std::uint32_t bit = pairHash(units[at], units[at + 1]);
      bits_[size_t(at / kBlockUnits) * kWords + bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
  }

  const QString& text() const { return text_; }

  // The first position at or after `from` (a negative one counts as 0) where `needle` starts,
  // or -1.
  qsizetype indexOf(QStringView needle, qsizetype from) const {
    from = std::max<qsizetype>(from, 0);
    const qsizetype size = text_.size(), length = needle.size();
    // One unit has no pair, and a needle longer than a block may reach past the next block.
    if (length < 2 || length > kBlockUnits) return QStringView(text_).indexOf(needle, from);
    const qsizetype lastStart = size - length;
    if (from > lastStart) return -1;
    std::vector<std::uint32_t> pairs;
    pairs.reserve(size_t(length - 1));
    for (qsizetype i = 0; i + 1 < length; ++i) pairs.push_back(pairHash(needle[i].unicode(), needle[i + 1].unicode()));
    const qsizetype blocks = qsizetype(bits_.size() / kWords);
    for (qsizetype block = from / kBlockUnits; block * kBlockUnits <= lastStart; ++block) {
      if (!mayStartIn(block, blocks, pairs)) continue;
      // Scan the run of blocks that may hold a start as one slice.
      qsizetype end = block + 1;
      while (end * kBlockUnits <= lastStart && mayStartIn(end, blocks, pairs)) ++end;
      const qsizetype first = std::max(from, block * kBlockUnits);
      const qsizetype past = std::min(end * kBlockUnits, lastStart + 1);
      const qsizetype hit = QStringView(text_).sliced(first, past - first + length - 1).indexOf(needle);
      if (hit >= 0) return first + hit;
      block = end;
    }
    return -1;
  }

 private:
  static constexpr size_t kWords = kBlockBytes / sizeof(std::uint64_t);

  // One of kBlockBytes * 8 = 4096 bits for a pair of units.
  static std::uint32_t pairHash(char16_t a, char16_t b) {
    return ((std::uint32_t(a) << 16 | b) * 0x9E3779B1u) >> 20;
  }
  bool has(qsizetype block, std::uint32_t bit) const {
    return (bits_[size_t(block) * kWords + bit / 64] >> (bit % 64)) & 1;
  }
  // A start in `block` puts the needle's pairs in that block or the next (the needle is at most
  // one block long).
  bool mayStartIn(qsizetype block, qsizetype blocks, const std::vector<std::uint32_t>& pairs) const {
    const bool hasNext = block + 1 < blocks;
    return std::all_of(pairs.begin(), pairs.end(),
                       [&](std::uint32_t bit) { return has(block, bit) || (hasNext && has(block + 1, bit)); });
  }

  QString text_;
  std::vector<std::uint64_t> bits_;  // kWords per block
};
