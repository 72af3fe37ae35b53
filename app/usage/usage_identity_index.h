// Where the turn of each message identity is, keyed by a hash of the identity the reading threads
// work out beforehand, so the merging thread neither hashes nor compares identity strings on the
// way (an open-addressed table of hashes and turn keys). Equal hashes may belong to different
// identities: a lookup offers each candidate to the caller, which compares the identities.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <vector>

class UsageIdentityIndex {
 public:
  struct Entry {
    quint64 hash = 0;  // 0: an empty slot
    qint64 atMs = 0;
    quint64 serial = 0;
  };

  static quint64 hashOf(const QString& identity);

  // The entry of `hash` for which `same(entry)` holds, or null.
  template <class Same>
  const Entry* find(quint64 hash, Same&& same) const {
    if (slots_.empty()) return nullptr;
    const quint64 h = nonZero(hash);
    for (std::size_t i = h & mask(); slots_[i].hash != 0; i = (i + 1) & mask())
      if (slots_[i].hash == h && same(slots_[i])) return &slots_[i];
    return nullptr;
  }

  void insert(quint64 hash, qint64 atMs, quint64 serial);
  // Removes the entry of `hash` for the turn `serial`; false when there is none.
  bool erase(quint64 hash, quint64 serial);
  // Room for `count` entries without growing.
  void reserve(std::size_t count);
  std::size_t size() const { return size_; }

 private:
  static quint64 nonZero(quint64 hash) { return hash == 0 ? 1 : hash; }
  std::size_t mask() const { return slots_.size() - 1; }
  void rehash(std::size_t slots);

  std::vector<Entry> slots_;  // a power of two long, at most three quarters full
  std::size_t size_ = 0;
};
