#include "groups/lease_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

#include "group_test_support.h"

namespace {

using Kind = LeaseStore::Outcome::Kind;

class LeaseStoreTest : public ::testing::Test {
 protected:
  QString file_ = grouptest::freshRoot(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
                  QStringLiteral("/leases.json");
  grouptest::TestClock clock_;
  QDateTime at(qint64 seconds) const { return clock_.now->addSecs(seconds); }
  QByteArray bytes() const { return testenv::readFile(file_); }
  QJsonObject json() const { return QJsonDocument::fromJson(bytes()).object(); }
};

TEST(LeaseNormalizeTest, PathsAreCleanedOtherNamesOnlyTrimmed) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{" /repo/src/../lib/a.ts ", "/repo/lib/a.ts"}, {"/repo/lib/", "/repo/lib"}, {"/repo//lib/./x", "/repo/lib/x"},
               {"  schema\n", "schema"},                          {"Users Table", "Users Table"}, {"users table", "users table"}};
  for (const auto& c : cases) EXPECT_EQ(LeaseStore::normalize(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(LeaseStoreTest, GrantRenewDenyAndRelease) {
  LeaseStore store(file_, clock_.function());
  const QSet<QString> both{"s1", "s2"};
  struct Step {
    const char* why;
    const char* resource;
    const char* session;
    qint64 ttl;
    qint64 when;
    QSet<QString> live;
    Kind kind;
    qint64 expiresAfter;  // seconds after the start
    const char* heldBy;
  };
  const Step steps[] = {
      {"short span clamped up", " /repo/src/../lib/a.ts ", "s1", 10, 0, both, Kind::granted, 30, "s1"},
      {"another session is denied", "/repo/lib/a.ts", "s2", 300, 5, both, Kind::denied, 30, "s1"},
      {"the holder renews", "/repo/lib/a.ts", "s1", 5000, 10, both, Kind::renewed, 1810, "s1"},
      {"second resource", "schema", "s2", 300, 20, both, Kind::granted, 320, "s2"},
      {"holder ended: granted to s2", "/repo/lib/a.ts", "s2", 300, 30, {"s2"}, Kind::granted, 330, "s2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    const QByteArray before = bytes();
    const LeaseStore::Outcome outcome = store.acquire(QString::fromUtf8(s.resource), s.session, QStringLiteral("holder"),
                                                      QStringLiteral("editing"), s.ttl, s.live, at(s.when));
    EXPECT_EQ(outcome.kind, s.kind);
    EXPECT_EQ(outcome.lease.expiresAt, at(s.expiresAfter));
    EXPECT_EQ(outcome.lease.sessionId, QString::fromUtf8(s.heldBy));
    if (s.kind == Kind::denied) EXPECT_EQ(bytes(), before) << "a denial leaves the file";
    else EXPECT_EQ(json()[outcome.lease.resource].toObject()["sessionId"].toString(), QString::fromUtf8(s.heldBy));
  }
  EXPECT_EQ(store.leases().value("/repo/lib/a.ts").acquiredAt, at(30));
  EXPECT_FALSE(store.release(QStringLiteral("schema"), QStringLiteral("s1")));
  EXPECT_TRUE(store.release(QStringLiteral(" schema"), QStringLiteral("s2")));
  EXPECT_FALSE(json().contains("schema"));
}

TEST_F(LeaseStoreTest, ActiveListsInAcquisitionOrderAndPrunesOnlyWhenSomethingGoes) {
  LeaseStore store(file_, clock_.function());
  store.acquire("first", "s1", "a", "r", 300, {"s1", "s2"}, at(0));
  store.acquire("second", "s2", "b", "r", 300, {"s1", "s2"}, at(1));
  store.acquire("first", "s1", "a", "r2", 300, {"s1", "s2"}, at(2));
  const QList<Lease> listed = store.active({"s1", "s2"}, at(3));
  ASSERT_EQ(listed.size(), 2);
  EXPECT_EQ(listed[0].resource, QStringLiteral("first")) << "a renewal keeps its place";
  const QDateTime mtime = grouptest::modified(file_);
  QThread::msleep(20);
  store.prune({"s1", "s2"}, at(4));
  EXPECT_EQ(grouptest::modified(file_), mtime) << "nothing pruned, nothing written";
  // A lapsed lease its holder never released: still released by its holder.
  EXPECT_TRUE(store.release("second", "s2"));
  EXPECT_TRUE(store.active({}, at(5)).isEmpty());
  EXPECT_EQ(bytes(), QByteArray("{}"));
}

TEST_F(LeaseStoreTest, LoadingKeepsCurrentLeasesAndRejectsAnyBadEntry) {
  const QByteArray good = R"({"a":{"resource":"a","sessionId":"s","holder":"h","reason":"r","acquiredAt":"2026-01-01T00:00:00Z","expiresAt":"2025-12-31T23:59:00Z"},
    "b":{"resource":"b","sessionId":"s","holder":"h","reason":"r","acquiredAt":"2026-01-01T00:00:00Z","expiresAt":"2026-01-01T00:05:00Z"}})";
  ASSERT_TRUE(testenv::writeFile(file_, good));
  {
    LeaseStore store(file_, clock_.function());
    EXPECT_EQ(store.leases().keys(), QStringList({"b"}));
    EXPECT_EQ(bytes(), good) << "loading writes nothing";
  }
  const QByteArray bad[] = {
      R"({"a":{"resource":"a","sessionId":"s","holder":"h","acquiredAt":"2026-01-01T00:00:00Z","expiresAt":"2026-01-01T00:05:00Z"}})",
      R"({"a":{"resource":"a","sessionId":"s","holder":"h","reason":"r","acquiredAt":"2026-01-01T00:00:00.5Z","expiresAt":"2026-01-01T00:05:00Z"}})",
      "null", "[]", "{\"a\":", "\xff\xfe",
  };
  for (const QByteArray& b : bad) {
    SCOPED_TRACE(b.toStdString());
    ASSERT_TRUE(testenv::writeFile(file_, b));
    LeaseStore store(file_, clock_.function());
    EXPECT_TRUE(store.leases().isEmpty());
    EXPECT_EQ(bytes(), b);
  }
}

}  // namespace
