// The three-way plan of a sync pass.
#include "vault/sync/vault_sync_plan.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using VaultSyncPlan::plan;

const QDateTime t0 = QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
QDateTime at(qint64 seconds) { return t0.addSecs(seconds); }

EnvVault vault(const QString& id, const QString& name, qint64 updated) {
  EnvVault v;
  v.id = id;
  v.name = name;
  v.createdAt = t0;
  v.updatedAt = at(updated);
  return v;
}

VaultSyncEntry here(const EnvVault& v) { return {v, "mac-A"}; }
VaultSyncEntry there(const EnvVault& v) { return {v, "mac-B"}; }

QStringList ids(const QList<EnvVault>& vaults) {
  QStringList out;
  for (const EnvVault& v : vaults) out << v.id;
  return out;
}

TEST(VaultSyncPlanTest, EmptyInputsGiveAnEmptyPlan) {
  EXPECT_EQ(plan({}, {}, {{"gone", t0}}, t0), VaultSyncPlan::Plan{});
}

TEST(VaultSyncPlanTest, OneSidedVaultsMoveToTheOtherSide) {
  const auto p = plan({{here(vault("a", "A", 5))}, {}}, {{there(vault("b", "B", 7))}, {}}, {}, at(10));
  EXPECT_EQ(ids(p.remoteUploads), QStringList{"a"});
  EXPECT_EQ(ids(p.localUpserts), QStringList{"b"});
  EXPECT_EQ(p.baseline, (QMap<QString, QDateTime>{{"a", at(5)}, {"b", at(7)}}));
  EXPECT_TRUE(p.conflicts.isEmpty());
}

TEST(VaultSyncPlanTest, MergeCases) {
  struct Case {
    const char* what;
    EnvVault local;
    EnvVault remote;
    std::optional<qint64> agreed;
    QStringList uploads, pulls;
    int conflicts;
    qint64 baseline;
  };
  const Case cases[] = {
      {"same content, other times", vault("v", "X", 5), vault("v", "X", 9), 1, {}, {}, 0, 9},
      {"only here changed, later", vault("v", "Here", 9), vault("v", "X", 1), 1, {"v"}, {}, 0, 9},
      {"only here changed, clock behind", vault("v", "Here", 3), vault("v", "X", 5), 5, {"v"}, {}, 0, 3},
      {"only there changed, clock behind", vault("v", "X", 5), vault("v", "There", 3), 5, {}, {"v"}, 0, 3},
      {"both changed, there later", vault("v", "Here", 6), vault("v", "There", 8), 1, {}, {"v"}, 1, 8},
      {"both changed, here later", vault("v", "Here", 8), vault("v", "There", 6), 1, {"v"}, {}, 1, 8},
      {"no baseline", vault("v", "Here", 6), vault("v", "There", 8), std::nullopt, {}, {"v"}, 1, 8},
      {"equal times: lower device id wins", vault("v", "Here", 6), vault("v", "There", 6), 1, {"v"}, {}, 1, 6},
  };
  for (const Case& c : cases) {
    QMap<QString, QDateTime> agreed;
    if (c.agreed) agreed.insert("v", at(*c.agreed));
    const auto p = plan({{here(c.local)}, {}}, {{there(c.remote)}, {}}, agreed, at(100));
    EXPECT_EQ(ids(p.remoteUploads), c.uploads) << c.what;
    EXPECT_EQ(ids(p.localUpserts), c.pulls) << c.what;
    ASSERT_EQ(p.conflicts.size(), c.conflicts) << c.what;
    EXPECT_EQ(p.baseline.value("v"), at(c.baseline)) << c.what;
    if (c.conflicts) {
      const bool localWon = !c.uploads.isEmpty();
      EXPECT_EQ(p.conflicts[0].losingDeviceId, localWon ? "mac-B" : "mac-A") << c.what;
      EXPECT_EQ(p.conflicts[0].loser.name, localWon ? "There" : "Here") << c.what;
    }
  }
}

TEST(VaultSyncPlanTest, EqualTimesPickTheSameWinnerOnBothMachines) {
  const EnvVault a = vault("v", "A's", 6);
  const EnvVault b = vault("v", "B's", 6);
  const auto onA = plan({{here(a)}, {}}, {{there(b)}, {}}, {}, at(10));
  const auto onB = plan({{there(b)}, {}}, {{here(a)}, {}}, {}, at(10));
  EXPECT_EQ(ids(onA.remoteUploads), QStringList{"v"});
  EXPECT_EQ(ids(onB.localUpserts), QStringList{"v"});
  EXPECT_EQ(onB.localUpserts[0].name, "A's");
}

TEST(VaultSyncPlanTest, TombstoneCases) {
  struct Case {
    const char* what;
    std::optional<qint64> localAt, remoteAt;  // entry times; none = no entry
    std::optional<qint64> localTomb, remoteTomb;
    qint64 now;
    QStringList localDeletes, remoteRemovals, uploads, pulls;
    std::optional<qint64> tombstone;
  };
  const qint64 life = VaultSyncPlan::tombstoneLifeSeconds;
  const Case cases[] = {
      {"deleted here, not edited there", std::nullopt, 5, 10, std::nullopt, 20, {}, {"v"}, {}, {}, 10},
      {"deleted here, edited there after", std::nullopt, 15, 10, std::nullopt, 20, {}, {}, {}, {"v"}, std::nullopt},
      {"deleted there, edited here after", 15, std::nullopt, std::nullopt, 10, 20, {}, {}, {"v"}, {}, std::nullopt},
      {"tombstone equal to the edit deletes", 10, 10, 10, std::nullopt, 20, {"v"}, {"v"}, {}, {}, 10},
      {"90 days old stays", 5, std::nullopt, 10, std::nullopt, 10 + life, {"v"}, {}, {}, {}, 10},
      {"a second older goes, the delete stays", 5, std::nullopt, 10, std::nullopt, 11 + life, {"v"}, {}, {}, {},
       std::nullopt},
      {"dated after now stays", std::nullopt, std::nullopt, 50, std::nullopt, 20, {}, {}, {}, {}, 50},
      {"both sides: the later counts", 12, std::nullopt, 10, 14, 20, {"v"}, {}, {}, {}, 14},
  };
  for (const Case& c : cases) {
    VaultSyncSnapshot local, remote;
    if (c.localAt) local.entries << here(vault("v", "V", *c.localAt));
    if (c.remoteAt) remote.entries << there(vault("v", "V", *c.remoteAt));
    if (c.localTomb) local.tombstones.insert("v", at(*c.localTomb));
    if (c.remoteTomb) remote.tombstones.insert("v", at(*c.remoteTomb));
    const auto p = plan(local, remote, {{"v", at(5)}}, at(c.now));
    EXPECT_EQ(p.localDeletes, c.localDeletes) << c.what;
    EXPECT_EQ(p.remoteRemovals, c.remoteRemovals) << c.what;
    EXPECT_EQ(ids(p.remoteUploads), c.uploads) << c.what;
    EXPECT_EQ(ids(p.localUpserts), c.pulls) << c.what;
    if (c.tombstone) EXPECT_EQ(p.tombstones.value("v"), at(*c.tombstone)) << c.what;
    else EXPECT_FALSE(p.tombstones.contains("v")) << c.what;
    EXPECT_EQ(p.baseline.contains("v"), !c.uploads.isEmpty() || !c.pulls.isEmpty()) << c.what;
  }
}

TEST(VaultSyncPlanTest, ListsComeInCodePointOrderAndIdsMatchInNfc) {
  const QString composed = QString::fromUtf8("caf\xc3\xa9");     // é
  const QString decomposed = QString::fromUtf8("cafe\xcc\x81");  // e + combining acute
  const QString astral = QString::fromUtf8("\xf0\x9f\x94\x91");  // U+1F511, a surrogate pair
  const QString private_ = QString::fromUtf8("\xef\xa3\xbf");   // U+F8FF sorts before it by code point
  VaultSyncSnapshot local{{here(vault(astral, "K", 1)), here(vault(private_, "P", 1)), here(vault("b", "B", 1)),
                           here(vault("a", "A", 1)), here(vault(composed, "C", 1))},
                          {}};
  VaultSyncSnapshot remote{{there(vault(decomposed, "C", 1))}, {}};
  const auto p = plan(local, remote, {}, at(10));
  EXPECT_EQ(ids(p.remoteUploads), (QStringList{"a", "b", private_, astral})) << "the é is on both sides already";
  EXPECT_TRUE(p.localUpserts.isEmpty());
}

TEST(VaultSyncPlanTest, TimesCountToTheWholeSecond) {
  EnvVault local = vault("v", "X", 5);
  local.updatedAt = local.updatedAt.addMSecs(400);
  const EnvVault remote = vault("v", "Y", 9);
  const auto p = plan({{here(local)}, {}}, {{there(remote)}, {}}, {{"v", at(5)}}, at(10));
  EXPECT_TRUE(p.conflicts.isEmpty()) << "this side's 5.4 s is the baseline's 5 s: only the folder changed";
  EXPECT_EQ(ids(p.localUpserts), QStringList{"v"});
}

TEST(VaultSyncPlanTest, SameContentIgnoresDatesAndTreatsNoKindAsGeneric) {
  EnvVault a = vault("a", "N", 1);
  EnvVault b = vault("b", "N", 9);
  b.kind = VaultKind::generic;
  EXPECT_TRUE(VaultSyncPlan::sameContent(a, b));
  b.vars = {EnvVar{}};
  EXPECT_FALSE(VaultSyncPlan::sameContent(a, b));
  a.vars = b.vars;
  a.vars[0].isEnabled = false;
  EXPECT_FALSE(VaultSyncPlan::sameContent(a, b));
  a.vars = b.vars;
  a.colorHex = "ff0000";
  EXPECT_FALSE(VaultSyncPlan::sameContent(a, b));
}

}  // namespace
