#include "usage/usage_identity_index.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>

quint64 UsageIdentityIndex::hashOf(const QString& identity) {
  // A fixed seed: the hash is worked out on one thread and looked up on another.
  return quint64(qHash(identity, std::size_t(0x9e3779b97f4a7c15ull)));
}

void UsageIdentityIndex::insert(quint64 hash, qint64 atMs, quint64 serial) {
  if ((size_ + 1) * 4 > slots_.size() * 3) rehash(std::max<std::size_t>(slots_.size() * 2, 64));
  const quint64 h = nonZero(hash);
  std::size_t i = h & mask();
  while (slots_[i].hash != 0) i = (i + 1) & mask();
  slots_[i] = {h, atMs, serial};
  ++size_;
}

bool UsageIdentityIndex::erase(quint64 hash, quint64 serial) {
  if (slots_.empty()) return false;
  const quint64 h = nonZero(hash);
  std::size_t i = h & mask();
  while (slots_[i].hash != 0 && !(slots_[i].hash == h && slots_[i].serial == serial)) i = (i + 1) & mask();
  if (slots_[i].hash == 0) return false;
  // Backward-shift deletion: entries after the hole move up unless they already sit at or after
  // their home slot on the way, so every probe run stays unbroken without tombstones.
  std::size_t hole = i;
  for (std::size_t j = (i + 1) & mask(); slots_[j].hash != 0; j = (j + 1) & mask()) {
    const std::size_t home = slots_[j].hash & mask();
    const bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (between) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole] = Entry{};
  --size_;
  return true;
}

void UsageIdentityIndex::reserve(std::size_t count) {
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(count * 4 / 3 + 1, 64));
  if (wanted > slots_.size()) rehash(wanted);
}

void UsageIdentityIndex::rehash(std::size_t slots) {
  std::vector<Entry> old(slots, Entry{});
  old.swap(slots_);
  for (const Entry& e : old) {
    if (e.hash == 0) continue;
    std::size_t i = e.hash & mask();
    while (slots_[i].hash != 0) i = (i + 1) & mask();
    slots_[i] = e;
  }
}
