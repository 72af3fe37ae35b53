// The identity index against a plain map: crowded hashes (many equal, many sharing a home slot,
// runs that wrap past the table's end), erasing in every order and growing while full.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "usage/usage_identity_index.h"

namespace {

// Whether the index holds exactly the (hash, serial) pairs of `reference`, with their times.
void expectSame(const UsageIdentityIndex& index, const std::map<std::pair<quint64, quint64>, qint64>& reference,
                quint64 maxSerial) {
  ASSERT_EQ(index.size(), reference.size());
  for (const auto& [key, atMs] : reference) {
    const UsageIdentityIndex::Entry* e =
        index.find(key.first, [&](const UsageIdentityIndex::Entry& c) { return c.serial == key.second; });
    ASSERT_NE(e, nullptr) << key.first << " " << key.second;
    EXPECT_EQ(e->atMs, atMs);
  }
  for (quint64 serial = 0; serial <= maxSerial; ++serial)
    for (const quint64 hash : {quint64(0), quint64(1), quint64(64), quint64(127), quint64(5) << 40}) {
      const bool held = reference.count({hash == 0 ? 1 : hash, serial}) > 0;  // 0 is kept as 1
      const UsageIdentityIndex::Entry* e =
          index.find(hash, [&](const UsageIdentityIndex::Entry& c) { return c.serial == serial; });
      EXPECT_EQ(e != nullptr, held) << hash << " " << serial;
    }
}

}  // namespace

TEST(UsageIdentityIndex, MatchesAMapThroughCollisionsErasesAndGrowth) {
  // Few distinct hashes, chosen to collide and to share home slots near the end of small tables.
  const quint64 hashes[] = {0, 1, 63, 64, 127, 128, 191, quint64(5) << 40, ~quint64(0)};
  std::mt19937_64 rng(11);
  UsageIdentityIndex index;
  std::map<std::pair<quint64, quint64>, qint64> reference;
  quint64 serial = 0;
  for (int round = 0; round < 3000; ++round) {
    if (reference.empty() || rng() % 3 != 0) {
      const quint64 hash = hashes[rng() % std::size(hashes)];
      const qint64 atMs = qint64(rng() % 100000);
      index.insert(hash, atMs, serial);
      reference[{hash == 0 ? 1 : hash, serial}] = atMs;  // the index keeps hash 0 as 1
      ++serial;
    } else {
      auto it = reference.begin();
      std::advance(it, long(rng() % reference.size()));
      EXPECT_TRUE(index.erase(it->first.first, it->first.second));
      EXPECT_FALSE(index.erase(it->first.first, it->first.second));
      reference.erase(it);
    }
    if (round % 500 == 499) expectSame(index, reference, serial);
  }
  expectSame(index, reference, serial);
}

TEST(UsageIdentityIndex, ReserveKeepsEntriesAndHashesAreStable) {
  UsageIdentityIndex index;
  for (quint64 s = 0; s < 100; ++s) index.insert(s * 64, qint64(s), s);
  index.reserve(10000);
  for (quint64 s = 0; s < 100; ++s)
    EXPECT_NE(index.find(s * 64, [&](const UsageIdentityIndex::Entry& e) { return e.serial == s; }), nullptr);
  EXPECT_EQ(UsageIdentityIndex::hashOf(QStringLiteral("req_1:msg_1")),
            UsageIdentityIndex::hashOf(QString("req_1:") + QString("msg_1")));
  EXPECT_NE(UsageIdentityIndex::hashOf(QStringLiteral("req_1:msg_1")),
            UsageIdentityIndex::hashOf(QStringLiteral("req_1:msg_2")));
}
